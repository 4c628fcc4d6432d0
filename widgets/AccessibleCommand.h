#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

class Clickable;

// What assistive technologies see of the program's own controls. A picture command is a button
// named by its word, described by its hint, with a press action and its key; a text link is a
// link named by its text, with the same press action, that takes the focus. A press answers at
// once and runs the command afterwards, as a button's own press does: a command that opens a
// window would otherwise leave the screen reader without an answer until the window closes.
// The factory also gives a meaningful picture (it has a name) the role of a graphic and hides a
// rectangle or picture that only decorates, unless it holds other controls, in which case it is a
// plain grouping; it names the hour and minute lists, the days of a calendar and the program's
// windows, and reads an announcement as a notification.
class AccessibleCommand final : public QAccessibleWidget
{
public:
    AccessibleCommand(Clickable* control, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& action) const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

    // Installs the factory of the program's accessible controls; once, at start-up.
    static void installFactory();
};
