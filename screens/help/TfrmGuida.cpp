#include "screens/help/TfrmGuida.h"

#include "app/Dialogs.h"
#include "app/WindowSetup.h"

TfrmGuida::TfrmGuida(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGuida"));
    WindowSetup::fixed(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
                       WindowSetup::TitleButtons::None, WindowSetup::Placement::CentredOnScreen);
}

void TfrmGuida::showTopic(QWidget* owner, HelpTopic topic)
{
    Q_UNUSED(topic);
    openDialog<TfrmGuida>(owner);
}
