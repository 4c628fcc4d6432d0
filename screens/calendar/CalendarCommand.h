#pragma once

#include "services/caldav/PasswordStore.h"

#include <QObject>
#include <QRect>

class Announcement;
class CalendarPublishing;
class Picture;
class PictureCommand;
class QWidget;

// The start screen's way to the calendar in the network: a picture command that opens
// "Calendario in rete", a small sign shown only while the calendar is not up to date, and
// another while appointments changed both here and in the calendar wait for the user's choice,
// whose number the command's name tells a screen reader. It
// also asks for the password once per run where the desktop keeps none. The command stands on the
// start screen from its creation (its key comes with the screen's other keys); it works once the
// program's publishing is attached.
class CalendarCommand final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize Size{52, 52};

    // On `panel` at `place`.
    CalendarCommand(QWidget* panel, QPoint place);
    void attach(CalendarPublishing& publishing);

private:
    void cmdCalendarioInReteClick();
    void showUpToDate(bool upToDate);
    void showConflicts();
    void askPassword();
    void keyringAnswered(PasswordStore::Outcome outcome);

    CalendarPublishing* m_publishing = nullptr;
    QWidget* m_panel;
    PictureCommand* m_cmdCalendarioInRete;
    Picture* m_imgNonAggiornato;
    Picture* m_imgConflitti;
    Announcement* m_annConflitti;
    qsizetype m_conflictsTold = 0;
};
