#pragma once

#include "services/caldav/PasswordStore.h"

#include <QObject>
#include <QRect>

class CalendarPublishing;
class Picture;
class PictureCommand;
class QWidget;

// The start screen's way to the calendar in the network: a picture command (and its shortcut)
// that opens "Calendario in rete", and a small sign, shown only while the calendar is not up
// to date. It also asks for the password once per run where the desktop keeps none.
class CalendarCommand final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize Size{52, 52};

    // On `panel` at `place`; the shortcut works anywhere in panel's window.
    CalendarCommand(CalendarPublishing& publishing, QWidget* panel, QPoint place);

private:
    void cmdCalendarioInReteClick();
    void showUpToDate(bool upToDate);
    void askPassword();
    void keyringAnswered(PasswordStore::Outcome outcome);

    CalendarPublishing& m_publishing;
    QWidget* m_panel;
    PictureCommand* m_cmdCalendarioInRete;
    Picture* m_imgNonAggiornato;
};
