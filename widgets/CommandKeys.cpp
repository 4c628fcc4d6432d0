#include "widgets/CommandKeys.h"

#include "core/help/CommandShortcuts.h"
#include "widgets/PictureCommand.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QShortcut>

namespace CommandKeys {

namespace {

constexpr char KeyProperty[] = "orbeliaCommandKey";
constexpr char ShownKeyProperty[] = "orbeliaCommandKeyShown";

// A text field claims some keys for itself before any shortcut sees them (Ctrl+Home and Ctrl+End
// move in its text): for the keys of its window's commands it gives that claim up.
class FieldKeyGuard final : public QObject
{
public:
    FieldKeyGuard(QWidget* window, QSet<QKeySequence> keys)
        : QObject(window)
        , m_keys(std::move(keys))
    {
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (m_keys.contains(QKeySequence(key->keyCombination())))
                return true; // unclaimed: the window's shortcut takes it
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QKeySequence> m_keys;
};

} // namespace

namespace {

void giveAll(QWidget* window, const QList<CommandShortcut>& shortcuts)
{
    QSet<QString> taken;
    QSet<QKeySequence> keys;
    for (const CommandShortcut& shortcut : shortcuts) {
        auto* command = window->findChild<PictureCommand*>(shortcut.command);
        if (!command) {
            qWarning("No picture command %s for its key", qPrintable(shortcut.command));
            continue;
        }
        const QKeySequence key(shortcut.key, QKeySequence::PortableText);
        command->setProperty(KeyProperty, key);
        command->setProperty(ShownKeyProperty, shortcut.shown);
        if (command->accessibleName().isEmpty())
            command->setAccessibleName(shortcut.word);
        const QString tip = command->toolTip().isEmpty() ? shortcut.word : command->toolTip();
        command->setToolTip(tip + QStringLiteral(" (") + shortcut.shown + u')');
        // Two pictures of one command (the start screen's archive) share one shortcut.
        if (taken.contains(shortcut.key))
            continue;
        taken.insert(shortcut.key);
        keys.insert(key);
        // On the command itself: the key works while the command is shown on the active window.
        new QShortcut(key, command, [command] { emit command->clicked(); });
    }
    new FieldKeyGuard(window, std::move(keys));
}

} // namespace

void give(QWidget* window, HelpTopic screen)
{
    giveAll(window, commandShortcuts(screen));
}

void give(QWidget* window, PlainWindow plain)
{
    giveAll(window, commandShortcuts(plain));
}

QKeySequence keyOf(const QWidget* command)
{
    return command->property(KeyProperty).value<QKeySequence>();
}

QString shownKeyOf(const QWidget* command)
{
    return command->property(ShownKeyProperty).toString();
}

} // namespace CommandKeys
