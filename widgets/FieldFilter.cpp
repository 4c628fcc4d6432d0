#include "widgets/FieldFilter.h"

#include "core/text/TypedDate.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace {

bool passesAlways(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        // Keys that type nothing: selecting and copying what the field shows.
        return key.matches(QKeySequence::SelectAll) || key.matches(QKeySequence::Copy);
    }
}

// Moving in the text and selecting with Shift.
bool isMovingKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

bool isEditingKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

// The drop-down of a field chosen from a list opens with F4, Alt+Down or Alt+Up, and Up and Down
// step its value; once open, the list itself takes the arrows and Enter.
bool isListKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_F4 || key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
}

bool acceptsCharacter(FieldFilter::Accepts accepts, QChar c)
{
    switch (accepts) {
    case FieldFilter::Accepts::TimeDigits:
    case FieldFilter::Accepts::Digits:
        return c >= u'0' && c <= u'9';
    case FieldFilter::Accepts::DigitsAndComma:
        return (c >= u'0' && c <= u'9') || c == u',';
    case FieldFilter::Accepts::DateCharacters:
        return TypedDate::isDateCharacter(c.unicode());
    }
    return false;
}

QLineEdit* lineEditOf(QObject* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

FieldFilter::FieldFilter(QWidget* field, Accepts accepts)
    : QObject(field)
    , m_accepts(accepts)
{
    // Text reaches a filtered field through its keys only: no pasting from a menu, a dropped text
    // or the middle button. A list field's text part takes the mouse itself.
    for (QWidget* part : {field, static_cast<QWidget*>(lineEditOf(field))}) {
        if (!part)
            continue;
        part->installEventFilter(this);
        part->setContextMenuPolicy(Qt::NoContextMenu);
        part->setAcceptDrops(false);
    }
}

bool FieldFilter::passes(Accepts accepts, const QKeyEvent& key)
{
    if (passesAlways(key))
        return true;
    if (accepts == Accepts::TimeDigits && isListKey(key))
        return true;
    if (isEditingKey(key.key()) || isMovingKey(key.key()))
        return true;
    const QString text = key.text();
    return text.size() == 1 && acceptsCharacter(accepts, text.front());
}

bool FieldFilter::acceptsText(const QString& text) const
{
    for (const QChar c : text) {
        if (!acceptsCharacter(m_accepts, c))
            return false;
    }
    return true;
}

bool FieldFilter::pasteOrCutObeys(QObject* field, const QKeyEvent& key) const
{
    const QLineEdit* edit = lineEditOf(field);
    if (!edit || edit->isReadOnly())
        return false;
    QString after = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    after.remove(start, edit->selectedText().size());
    if (key.matches(QKeySequence::Paste)) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        after.insert(start, clipboard ? clipboard->text() : QString());
    }
    return acceptsText(after);
}

bool FieldFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut))
            return !pasteOrCutObeys(watched, key);
        return !passes(m_accepts, key);
    }
    case QEvent::InputMethod: {
        // Composed characters (dead keys, input methods) follow the same rule as typed ones.
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->preeditString().isEmpty())
            return true;
        return !acceptsText(input->commitString());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return QObject::eventFilter(watched, event);
    }
}
