#pragma once

#include <QDialog>

// The two windows that print the card on the editor, directly or after a preview.
class CardPrintWindow : public QDialog
{
    Q_OBJECT

protected:
    CardPrintWindow(QWidget* owner, const QString& objectName, const QString& caption);
};

class TfrmStampaScadenza final : public CardPrintWindow
{
    Q_OBJECT

public:
    explicit TfrmStampaScadenza(QWidget* owner);
};

class TfrmStartup final : public CardPrintWindow
{
    Q_OBJECT

public:
    explicit TfrmStartup(QWidget* owner);
};
