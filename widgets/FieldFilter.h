#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Which key presses reach an entry field; a discarded key reaches neither the field nor its
// default handling. Enter passes (the Enter chain takes it) and so does Tab (the tab order), and
// so do the keys that type nothing: selecting all, copying and, in a field that takes text,
// moving and selecting with Home, End and the arrows. Paste and cut pass when the field's text
// afterwards still holds only what the field accepts.
class FieldFilter final : public QObject
{
    Q_OBJECT

public:
    enum class Accepts {
        Nothing,        // the hour and minute: chosen from their list, never typed
        Digits,         // the days of notice; Backspace and Delete edit
        DigitsAndComma, // the amount; Backspace and Delete edit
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
