#pragma once

#include <QDialog>

// The three summary lists: one screen, three selections.
class SummaryList : public QDialog
{
    Q_OBJECT

protected:
    SummaryList(QWidget* owner, const QString& objectName, const QString& caption);
};

class TfrmConfermati final : public SummaryList
{
    Q_OBJECT

public:
    explicit TfrmConfermati(QWidget* owner);
};

class TfrmScaduti final : public SummaryList
{
    Q_OBJECT

public:
    explicit TfrmScaduti(QWidget* owner);
};

class TfrmAssolti final : public SummaryList
{
    Q_OBJECT

public:
    explicit TfrmAssolti(QWidget* owner);
};
