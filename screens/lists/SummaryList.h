#pragma once

#include "core/lists/Selections.h"

#include <QDialog>

class ListPage;

// The three summary lists: one screen, told apart by caption, banner, selection and print
// title. Each lists its cards as sorted summary lines; a double click brings the card into the
// card editor and closes the list.
class SummaryList : public QDialog
{
    Q_OBJECT

public:
    struct Kind
    {
        QString objectName;
        QString caption;
        QString banner;
        Selection selection;
        QString printTitle;
    };

protected:
    SummaryList(QWidget* owner, const Kind& kind);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();
    void lstRecordsDblClick();
    void btnChiudiClick();

    Selection m_selection;
    ListPage* m_page;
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
