#pragma once

#include <QComboBox>

// The hour or the minute of an appointment: an edit with the list "00" to the last entry. A value
// is chosen from the list, never typed: with the mouse, or with Alt+Down or F4 to open it, the
// arrows and Enter. Leaving the field empties a text that is not one of the entries.
class TimeCombo final : public QComboBox
{
    Q_OBJECT

public:
    TimeCombo(const QString& objectName, int lastEntry, QWidget* parent);

    // No entry selected; the text stays as it is.
    void clearSelection();
    bool isEntry(const QString& text) const;

private:
    void leave();
};
