#include "widgets/TimeCombo.h"

#include "core/text/Trim.h"
#include "widgets/FieldFilter.h"
#include "widgets/LeaveRule.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int Width = 2; // every entry has two digits

bool isDigit(const QString& text)
{
    return text.size() == 1 && text.front() >= u'0' && text.front() <= u'9';
}

} // namespace

TimeCombo::TimeCombo(const QString& objectName, int lastEntry, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    for (int entry = 0; entry <= lastEntry; ++entry)
        addItem(QStringLiteral("%1").arg(entry, Width, 10, QLatin1Char('0')));
    new FieldFilter(this, FieldFilter::Accepts::TimeDigits);
    new LeaveRule(this, [this] { leave(); });
}

void TimeCombo::clearSelection()
{
    const QString text = currentText();
    setCurrentIndex(-1);
    setEditText(text);
}

bool TimeCombo::isEntry(const QString& text) const
{
    return findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

void TimeCombo::showPopup()
{
    takeTypedValue();
    QComboBox::showPopup();
}

void TimeCombo::keyPressEvent(QKeyEvent* event)
{
    QLineEdit* edit = lineEdit();
    const bool step = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
                      !event->modifiers().testFlag(Qt::AltModifier);
    if (step) {
        takeTypedValue();
        // From an empty or unknown value, either arrow starts at the first entry.
        if (currentIndex() < 0) {
            setCurrentIndex(0);
            return;
        }
    } else if (isDigit(event->text()) && !edit->hasSelectedText() && edit->text().size() >= Width) {
        // The field holds a whole value: the digit begins the next one.
        edit->setText(QString());
    }
    QComboBox::keyPressEvent(event);
}

void TimeCombo::takeTypedValue()
{
    QString text = Trim::text(currentText());
    if (isDigit(text)) {
        text.prepend(u'0');
        setEditText(text);
    }
    const int entry = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0 && entry != currentIndex())
        setCurrentIndex(entry);
}

void TimeCombo::leave()
{
    const QString text = Trim::text(currentText());
    if (isDigit(text))
        setEditText(u'0' + text);
    else if (!isEntry(text))
        setEditText(QString());
}
