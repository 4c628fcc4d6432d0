#include "widgets/CommandKeys.h"

#include "core/help/CommandShortcuts.h"
#include "widgets/PictureCommand.h"

#include <QSet>
#include <QShortcut>

namespace CommandKeys {

namespace {
constexpr char KeyProperty[] = "orbeliaCommandKey";
}

void give(QWidget* window, HelpTopic screen)
{
    QSet<QString> taken;
    for (const CommandShortcut& shortcut : commandShortcuts(screen)) {
        auto* command = window->findChild<PictureCommand*>(shortcut.command);
        if (!command) {
            qWarning("No picture command %s for its key", qPrintable(shortcut.command));
            continue;
        }
        const QKeySequence key(shortcut.key, QKeySequence::PortableText);
        command->setProperty(KeyProperty, key);
        if (command->accessibleName().isEmpty())
            command->setAccessibleName(shortcut.word);
        const QString tip = command->toolTip().isEmpty() ? shortcut.word : command->toolTip();
        command->setToolTip(tip + QStringLiteral(" (") + shortcut.shown + u')');
        // Two pictures of one command (the start screen's archive) share one shortcut.
        if (taken.contains(shortcut.key))
            continue;
        taken.insert(shortcut.key);
        // On the command itself: the key works while the command is shown on the active window.
        new QShortcut(key, command, [command] { emit command->clicked(); });
    }
}

QKeySequence keyOf(const QWidget* command)
{
    return command->property(KeyProperty).value<QKeySequence>();
}

} // namespace CommandKeys
