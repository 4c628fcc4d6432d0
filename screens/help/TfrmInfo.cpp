#include "screens/help/TfrmInfo.h"

#include "app/WindowSetup.h"

TfrmInfo::TfrmInfo(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmInfo"));
    WindowSetup::fixed(this, QStringLiteral(" Informazioni su Orbelia"), QSize(473, 579),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
}
