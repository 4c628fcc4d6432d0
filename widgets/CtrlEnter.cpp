#include "widgets/CtrlEnter.h"

#include <QAbstractButton>
#include <QShortcut>

void runOnCtrlEnter(QWidget* area, QAbstractButton* button)
{
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        new QShortcut(
            key, area, [button] { button->click(); }, Qt::WidgetWithChildrenShortcut);
    button->setToolTip(button->text() + QStringLiteral(" (Ctrl+Invio)"));
}
