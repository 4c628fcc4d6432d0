#pragma once

#include <QComboBox>

// The hour or the minute of an appointment: an edit with the list "00" to the last entry. The value
// is typed ("9", "09", "10"), stepped with Up and Down, or chosen from the list, which opens with
// the mouse, F4, Alt+Down or Alt+Up. A digit typed over a whole value starts a new one. Leaving
// the field, or Enter, makes a single digit whole ("09"); a text that is not one of the entries is
// then emptied.
class TimeCombo final : public QComboBox
{
    Q_OBJECT

public:
    TimeCombo(const QString& objectName, int lastEntry, QWidget* parent);

    // No entry selected; the text stays as it is.
    void clearSelection();
    bool isEntry(const QString& text) const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void leave();
    // The typed text made whole, and the entry it names selected, so that the list and the
    // arrows go on from what is shown.
    void takeTypedValue();
};
