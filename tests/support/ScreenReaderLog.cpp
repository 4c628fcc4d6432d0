#include "tests/support/ScreenReaderLog.h"

#include "widgets/AccessibleCommand.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// As a reader reads a control it reaches: its name, what it holds, and its description.
QString readOf(QAccessibleInterface* control)
{
    QStringList parts;
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Value, QAccessible::Description}) {
        const QString text = control->text(kind).trimmed();
        if (!text.isEmpty() && !parts.contains(text))
            parts << text;
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

ScreenReaderLog::ScreenReaderLog()
{
    static bool installed = false;
    if (!installed) {
        AccessibleCommand::installFactory();
        installed = true;
    }
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now)
            return;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(now);
        if (!control)
            return;
        // A list is read by the line it is on.
        if (QAccessibleInterface* line = control->focusChild())
            control = line;
        m_told.append({Told::Kind::Focus, now->objectName(), readOf(control)});
    });
}

ScreenReaderLog::~ScreenReaderLog()
{
    qApp->removeEventFilter(this);
}

bool ScreenReaderLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(watched);
        if (shown && shown->role() == QAccessible::Notification)
            m_told.append(
                {Told::Kind::Announcement, watched->objectName(), shown->text(QAccessible::Name)});
    }
    return QObject::eventFilter(watched, event);
}

QStringList ScreenReaderLog::said() const
{
    QStringList texts;
    for (const Told& told : m_told) {
        if (told.kind == Told::Kind::Announcement)
            texts << told.text;
    }
    return texts;
}

QStringList ScreenReaderLog::focused() const
{
    QStringList names;
    for (const Told& told : m_told) {
        if (told.kind == Told::Kind::Focus)
            names << told.object;
    }
    return names;
}

QString ScreenReaderLog::lastFocusRead() const
{
    for (auto it = m_told.crbegin(); it != m_told.crend(); ++it) {
        if (it->kind == Told::Kind::Focus)
            return it->text;
    }
    return {};
}
