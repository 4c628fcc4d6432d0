#include "widgets/DateField.h"

#include "core/base/Clock.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "core/text/TypedDate.h"
#include "widgets/FieldFilter.h"
#include "widgets/LeaveRule.h"
#include "widgets/MessageBoxes.h"

#include <QKeyEvent>

namespace {

QDate dateIn(const QString& text)
{
    const std::optional<TypedDate::Result> read = TypedDate::read(text, Clock::today());
    return read && read->reading == TypedDate::Reading::Date ? read->date : QDate();
}

bool opensPicker(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_F4:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Down:
    case Qt::Key_Up:
        return modifiers == Qt::AltModifier;
    default:
        return false;
    }
}

} // namespace

DateField::DateField(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    setAccessibleDescription(QStringLiteral(
        u"Scrivere la data come gg/mm/aaaa, oppure premere F4 per sceglierla dal calendario."));
    // The program's texts and confirmed dates are what the field goes back to.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!isModified())
            m_held = text;
    });
    new FieldFilter(this, FieldFilter::Accepts::DateCharacters);
    new LeaveRule(this, [this] { checkTyped(); });
    // After the filter, so that this one sees the keys first.
    installEventFilter(this);
}

QDate DateField::shownDate() const
{
    const QDate typed = dateIn(text());
    return typed.isValid() ? typed : dateIn(m_held);
}

bool DateField::checkTyped()
{
    if (!typing())
        return true;
    const QString typed = text();
    if (Trim::text(typed).isEmpty()) {
        setText(QString());
        return true;
    }
    const std::optional<TypedDate::Result> read = TypedDate::read(typed, Clock::today());
    if (read && read->reading == TypedDate::Reading::Date) {
        setText(TextFormats::dateText(read->date));
        return true;
    }
    // The warning's window takes the focus, which is no leaving to check again.
    Messages::warning(window(), TypedDate::notADateText(typed));
    selectAll();
    return false;
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress)
        return keyPress(*static_cast<QKeyEvent*>(event));
    return QLineEdit::eventFilter(watched, event);
}

// True where the key is taken here and goes no further.
bool DateField::keyPress(const QKeyEvent& key)
{
    if (opensPicker(key)) {
        emit pickerRequested();
        return true;
    }
    // Space is no part of a date, and opens nothing: the picker has its keys.
    if (key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier)
        return true;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!typing())
            emit pickerRequested();
        else if (checkTyped())
            emit typedDateEntered();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Refused, the focus stays here with the date as it was, for another try.
        return !checkTyped();
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (typing() || key.modifiers() != Qt::NoModifier)
            return false;
        setText(QString());
        return true;
    default:
        break;
    }
    const QString typed = key.text();
    if (!typing() && typed.size() == 1 && TypedDate::isDateCharacter(typed.front().unicode()))
        selectAll(); // the character replaces the date shown
    return false;
}
