#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Which key presses reach an entry field; a discarded key reaches neither the field nor its
// default handling. Enter passes (the Enter chain takes it) and so does Tab (the tab order), and
// so do the keys that type nothing: selecting all, copying, moving and selecting with Home, End
// and the arrows, Backspace and Delete. Paste and cut pass when the field's text afterwards still
// holds only what the field accepts. A dropped text, the middle button and the context menu,
// which would bypass the rule, do not reach the field.
class FieldFilter final : public QObject
{
    Q_OBJECT

public:
    enum class Accepts {
        TimeDigits,     // the hour and minute: digits; Up and Down step the value, and F4,
                        // Alt+Down or Alt+Up open the list
        Digits,         // the days of notice
        DigitsAndComma, // the amount
        DateCharacters, // a date: digits and the separators '/', '.' and '-'
    };

    FieldFilter(QWidget* field, Accepts accepts);

    static bool passes(Accepts accepts, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptsText(const QString& text) const;
    bool pasteOrCutObeys(QObject* field, const QKeyEvent& key) const;

    Accepts m_accepts;
};
