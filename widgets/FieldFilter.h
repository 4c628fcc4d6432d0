#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Which key presses reach an entry field; a discarded key reaches neither the field nor its
// default handling. Enter passes (the Enter chain takes it) and so does Tab (the tab order).
class FieldFilter final : public QObject
{
    Q_OBJECT

public:
    enum class Accepts {
        Nothing,        // the hour and minute: chosen with the mouse only
        Digits,         // the days of notice; Backspace, Delete, Left and Right edit
        DigitsAndComma, // the amount; Backspace, Delete, Left and Right edit
    };

    FieldFilter(QWidget* field, Accepts accepts);

    static bool passes(Accepts accepts, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptsText(const QString& text) const;

    Accepts m_accepts;
};
