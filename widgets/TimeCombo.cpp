#include "widgets/TimeCombo.h"

#include "core/text/Trim.h"
#include "widgets/FieldFilter.h"
#include "widgets/LeaveRule.h"
#include "widgets/MessageBoxes.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int Width = 2; // every entry has two digits

bool isDigit(const QString& text)
{
    return text.size() == 1 && text.front() >= u'0' && text.front() <= u'9';
}

} // namespace

TimeCombo::TimeCombo(const QString& objectName, Part part, QWidget* parent)
    : QComboBox(parent)
    , m_part(part)
{
    const int lastEntry = part == Part::Hour ? 23 : 59;
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    for (int entry = 0; entry <= lastEntry; ++entry)
        addItem(QStringLiteral("%1").arg(entry, Width, 10, QLatin1Char('0')));
    new FieldFilter(this, FieldFilter::Accepts::TimeDigits);
    new LeaveRule(this, [this] { checkTyped(); });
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

bool TimeCombo::event(QEvent* event)
{
    // Tab moves the focus before any key handler sees it: refused, the focus stays here with
    // the value, for another try.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !checkTyped())
            return true;
    }
    return QComboBox::event(event);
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

bool TimeCombo::checkTyped()
{
    const QString text = Trim::text(currentText());
    if (isDigit(text)) {
        setEditText(u'0' + text);
        return true;
    }
    if (text.isEmpty() || isEntry(text)) {
        if (text != currentText())
            setEditText(text);
        return true;
    }
    // The warning's window takes the focus, which is no leaving to check again.
    Messages::warning(window(), outOfRangeText(m_part, text));
    lineEdit()->selectAll();
    return false;
}

QString TimeCombo::outOfRangeText(Part part, const QString& typed)
{
    return part == Part::Hour
               ? QStringLiteral(u"Attenzione: \u201C%1\u201D non \u00E8 un'ora valida.\r\n\r\n"
                                u"Scrivere l'ora da 00 a 23, oppure sceglierla dall'elenco.")
                     .arg(typed)
               : QStringLiteral(u"Attenzione: \u201C%1\u201D non \u00E8 un valore valido per i "
                                u"minuti.\r\n\r\nScrivere i minuti da 00 a 59, oppure sceglierli "
                                u"dall'elenco.")
                     .arg(typed);
}
