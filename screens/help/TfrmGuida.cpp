#include "screens/help/TfrmGuida.h"

#include "app/WindowSetup.h"

TfrmGuida::TfrmGuida(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGuida"));
    WindowSetup::fixed(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
}
