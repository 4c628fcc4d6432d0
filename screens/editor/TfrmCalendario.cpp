#include "screens/editor/TfrmCalendario.h"

#include "app/WindowSetup.h"

TfrmCalendario::TfrmCalendario(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCalendario"));
    WindowSetup::fixed(this, QStringLiteral(" Importazione data"), QSize(253, 294),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
}
