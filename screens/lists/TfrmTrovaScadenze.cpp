#include "screens/lists/TfrmTrovaScadenze.h"

#include "app/WindowSetup.h"

TfrmTrovaScadenze::TfrmTrovaScadenze(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTrovaScadenze"));
    WindowSetup::fixed(this, QStringLiteral(" Trova appuntamenti in archivio"), QSize(862, 560),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
}
