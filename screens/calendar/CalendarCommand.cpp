#include "screens/calendar/CalendarCommand.h"

#include "screens/calendar/ConflictTexts.h"
#include "screens/calendar/TfrmCalendarioInRete.h"
#include "services/caldav/CalendarPublishing.h"
#include "services/caldav/ConnectionCheck.h"
#include "widgets/Announcement.h"
#include "widgets/Controls.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureCommand.h"

#include <QInputDialog>

CalendarCommand::CalendarCommand(QWidget* panel, QPoint place)
    : QObject(panel)
    , m_panel(panel)
    , m_cmdCalendarioInRete(Controls::command(
          panel, "cmdCalendarioInRete", QStringLiteral("start/calendario-rete"), QRect(place, Size),
          QStringLiteral(u"Calendario in rete: gli appuntamenti sul telefono e per i colleghi")))
    , m_imgNonAggiornato(Controls::picture(
          panel, "imgCalendarioNonAggiornato", QStringLiteral("start/non-aggiornato"),
          QRect(place.x() + Size.width() - 14, place.y() - 4, 18, 18)))
    , m_imgConflitti(Controls::picture(
          panel, "imgCalendarioConflitti", QStringLiteral("start/conflitti"),
          QRect(place.x() + Size.width() - 14, place.y() + Size.height() - 14, 18, 18)))
{
    m_cmdCalendarioInRete->setAccessibleName(QStringLiteral("Calendario in rete"));
    m_imgNonAggiornato->setToolTip(QStringLiteral(
        u"Il calendario in rete non è aggiornato: la pubblicazione riprenderà appena possibile."));
    m_imgNonAggiornato->setAccessibleName(QStringLiteral(u"Calendario in rete non aggiornato"));
    m_imgNonAggiornato->hide();
    m_imgConflitti->setToolTip(
        QStringLiteral(u"Alcuni appuntamenti sono stati cambiati sia qui sia nel calendario in "
                       u"rete: in Calendario in rete si sceglie quale tenere."));
    m_annConflitti = new Announcement(panel->window());
    m_imgConflitti->hide();
    connect(m_cmdCalendarioInRete, &PictureCommand::clicked, this,
            &CalendarCommand::cmdCalendarioInReteClick);
}

void CalendarCommand::attach(CalendarPublishing& publishing)
{
    m_publishing = &publishing;
    showUpToDate(publishing.upToDate());
    connect(&publishing, &CalendarPublishing::upToDateChanged, this,
            &CalendarCommand::showUpToDate);
    showConflicts();
    connect(&publishing, &CalendarPublishing::conflictsChanged, this,
            &CalendarCommand::showConflicts);
    connect(&publishing, &CalendarPublishing::passwordNeeded, this, &CalendarCommand::askPassword);
    connect(&publishing, &CalendarPublishing::keyringAnswered, this,
            &CalendarCommand::keyringAnswered);
    connect(&publishing, &CalendarPublishing::passwordInClear, this,
            [this] { Messages::warning(m_panel->window(), ConnectionCheck::plainTextWarning()); });
}

void CalendarCommand::cmdCalendarioInReteClick()
{
    if (!m_publishing)
        return;
    TfrmCalendarioInRete dialog(*m_publishing, m_panel->window());
    dialog.exec();
}

void CalendarCommand::showUpToDate(bool upToDate)
{
    m_imgNonAggiornato->setVisible(!upToDate);
}

// Said where the user is: the command is named with the appointments waiting for a choice,
// and more of them coming in are announced.
void CalendarCommand::showConflicts()
{
    const qsizetype count = m_publishing->conflicts().size();
    m_imgConflitti->setVisible(count > 0);
    const QString name = ConflictTexts::commandName(count);
    m_cmdCalendarioInRete->setAccessibleName(name);
    m_imgConflitti->setAccessibleName(name);
    if (count > m_conflictsTold && m_panel->window()->isVisible())
        m_annConflitti->say(name);
    m_conflictsTold = count;
}

void CalendarCommand::askPassword()
{
    bool given = false;
    const QString password =
        QInputDialog::getText(m_panel->window(), QStringLiteral(" Calendario in rete"),
                              QStringLiteral(u"Password del calendario in rete per %1:")
                                  .arg(m_publishing->settings().user),
                              QLineEdit::Password, QString(), &given);
    if (!given || password.isEmpty())
        return;
    m_publishing->setSessionPassword(password);
    m_publishing->publishNow();
}

void CalendarCommand::keyringAnswered(PasswordStore::Outcome outcome)
{
    if (outcome == PasswordStore::Outcome::Done)
        return;
    Messages::information(
        m_panel->window(),
        QStringLiteral(u"La password non può essere conservata nel portachiavi del computer: "
                       u"resta in memoria fino alla chiusura di Orbelia e sarà chiesta di nuovo "
                       u"al prossimo avvio."));
}
