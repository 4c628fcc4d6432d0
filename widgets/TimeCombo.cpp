#include "widgets/TimeCombo.h"

#include "core/text/Trim.h"
#include "widgets/FieldFilter.h"
#include "widgets/LeaveRule.h"

#include <QLineEdit>

TimeCombo::TimeCombo(const QString& objectName, int lastEntry, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    for (int entry = 0; entry <= lastEntry; ++entry)
        addItem(QStringLiteral("%1").arg(entry, 2, 10, QLatin1Char('0')));
    new FieldFilter(this, FieldFilter::Accepts::Nothing);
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

void TimeCombo::leave()
{
    if (!isEntry(Trim::text(currentText())))
        setEditText(QString());
}
