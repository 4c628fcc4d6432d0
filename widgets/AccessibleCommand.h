#pragma once

#include <QAccessibleWidget>

class PictureCommand;

// What assistive technologies see of the program's own controls. A picture command is a button
// named by its word, described by its hint, with a press action and its key; a picture that
// carries meaning (it has a name) is a graphic; a rectangle or picture that only decorates is
// hidden, unless it holds other controls, in which case it is a plain grouping.
class AccessibleCommand final : public QAccessibleWidget
{
public:
    explicit AccessibleCommand(PictureCommand* command);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& action) const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

    // Installs the factory of the program's accessible controls; once, at start-up.
    static void installFactory();
};
