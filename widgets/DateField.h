#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>

// The date of a card: typed as people type it (28/12/2026, 5/1/27, 5.1.27, 5-1-27, 28122026) or
// chosen in a picker. Only digits and the separators reach it; Space types nothing. A date being
// typed is checked when Enter, Tab or a click leaves the field: a whole date replaces the text; a
// day that does not exist is told in a warning and the text typed stays, selected, to be mended
// (Tab and Enter then leave the keyboard in the field). Enter after a typed date confirms it;
// Enter on a field not typed in, F4, Alt+Down and Alt+Up ask for the picker. Backspace and Delete
// empty a date not being typed; while typing they edit it. A digit typed over a date not being
// typed begins a new one. Esc is left to the window.
class DateField final : public QLineEdit
{
    Q_OBJECT

public:
    DateField(const QString& objectName, QWidget* parent);

    // The date the field shows, or else the one it held before the typing began; invalid when
    // neither is a date. Where the picker starts.
    QDate shownDate() const;

    // Checks the date being typed now, as leaving the field does. False, after the warning, when
    // it was refused: the field holds the text typed, selected.
    bool checkTyped();

signals:
    void pickerRequested();
    // Enter took the typed date: the window moves on to its next field.
    void typedDateEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typing() const { return isModified(); }
    bool keyPress(const QKeyEvent& key);

    QString m_held; // the text as the program set it or as last confirmed
};
