#include "screens/help/TfrmSplash.h"

#include "app/Maker.h"
#include "app/WindowSetup.h"

TfrmSplash::TfrmSplash(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSplash"));
    WindowSetup::fixed(this, QStringLiteral(" Orbelia - ") + Maker::rightsNotice(), QSize(661, 467),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnOwner);
}
