#pragma once

#include <QAccessibleWidget>

class TimeCombo;

// The hour or minute list as a screen reader reads it: named by its label ("Ore"), its value
// the time part it holds, with its list and its text part as children. Qt's own list field on
// this platform is named by its value, which says "00" and not what the field is for. Opening
// the list through the accessible action answers at once and opens it afterwards.
class AccessibleTimeCombo final : public QAccessibleWidget
{
public:
    explicit AccessibleTimeCombo(TimeCombo* combo);

    QString text(QAccessible::Text kind) const override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    TimeCombo* combo() const;
};
