#include "screens/print/CardPrintWindow.h"

#include "app/WindowSetup.h"

CardPrintWindow::CardPrintWindow(QWidget* owner, const QString& objectName, const QString& caption)
    : QDialog(owner)
{
    setObjectName(objectName);
    WindowSetup::fixed(this, caption, QSize(364, 287), WindowSetup::TitleButtons::None,
                       WindowSetup::Placement::CentredOnOwner);
}

TfrmStampaScadenza::TfrmStampaScadenza(QWidget* owner)
    : CardPrintWindow(owner, QStringLiteral("frmStampaScadenza"), QStringLiteral(" Stampa scheda"))
{
}

TfrmStartup::TfrmStartup(QWidget* owner)
    : CardPrintWindow(owner, QStringLiteral("frmStartup"), QStringLiteral(" Anteprima di stampa"))
{
}
