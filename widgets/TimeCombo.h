#pragma once

#include <QComboBox>

// The hour or the minute of an appointment: an edit with the list "00" to the last entry. The value
// is typed ("9", "09", "10"), stepped with Up and Down, or chosen from the list, which opens with
// the mouse, F4, Alt+Down or Alt+Up. A digit typed over a whole value starts a new one. Leaving
// the field, or Enter, makes a single digit whole ("09"); a value out of range ("25", "75") is
// told in a warning and stays, selected, to be mended: Tab then leaves the keyboard in the field.
class TimeCombo final : public QComboBox
{
    Q_OBJECT

public:
    enum class Part { Hour, Minute };
    TimeCombo(const QString& objectName, Part part, QWidget* parent);

    // No entry selected; the text stays as it is.
    void clearSelection();
    bool isEntry(const QString& text) const;
    // Checks the value as leaving the field does: false, after the warning, for a value out of
    // range.
    bool checkTyped();
    static QString outOfRangeText(Part part, const QString& typed);

    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Part m_part;
    // The typed text made whole, and the entry it names selected, so that the list and the
    // arrows go on from what is shown.
    void takeTypedValue();
};
