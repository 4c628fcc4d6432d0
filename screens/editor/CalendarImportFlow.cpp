#include "screens/editor/CalendarImportFlow.h"

#include "core/archive/AccessMessage.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "core/text/Counted.h"
#include "services/calendar/ImportPreview.h"
#include "widgets/ArchiveAction.h"
#include "widgets/FileChooser.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ProgressWindow.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// What stopped the write, as the import's outcome: nothing of the file was taken in.
QString failureText(const ArchiveAccessError& error)
{
    switch (error.reason()) {
    case ArchiveAccessError::Reason::NoRoom:
        return QStringLiteral(u"Attenzione: il disco \u00E8 pieno: nessun appuntamento \u00E8 "
                              u"stato importato.\n\r\n\rLiberare spazio sul disco e riprovare.");
    case ArchiveAccessError::Reason::JournalFolder:
        return QStringLiteral(
            u"Attenzione: il sistema non permette di importare gli appuntamenti in archivio: "
            u"nessun appuntamento \u00E8 stato importato.\n\r\n\rPer importare, il programma "
            u"deve poter scrivere nella cartella di installazione e non soltanto "
            u"nell'archivio: accertarsi di possedere i privilegi di scrittura sulla cartella.");
    case ArchiveAccessError::Reason::Held:
    case ArchiveAccessError::Reason::Access:
        break;
    }
    return accessMessageFor(error);
}

QString doneText(const CalendarImport::Written& written)
{
    QString text = written.cards == 1
                       ? QStringLiteral(u"\u00C8 stato importato 1 appuntamento.")
                       : QStringLiteral("Sono stati importati %1 appuntamenti.").arg(written.cards);
    // "In 1 appuntamento …", "In 3 appuntamenti …", for a count above none.
    const auto inSome = [&text](int count, const QString& what) {
        if (count > 0)
            text += QStringLiteral("\r\n\r\nIn ") +
                    Counted::digits(count, Counted::appuntamento()) + u' ' + what;
    };
    inSome(written.cut, QStringLiteral(u"un testo pi\u00F9 lungo del suo campo \u00E8 stato "
                                       u"accorciato."));
    inSome(written.lost, QStringLiteral(u"un testo ha perso caratteri che l'archivio non "
                                        u"pu\u00F2 contenere."));
    return text;
}

ProgressWindow::Wording importing()
{
    return {QStringLiteral("frmImportazioneInCorso"),
            QStringLiteral(" Importazione in corso"),
            QStringLiteral("prgImportazione"),
            QStringLiteral("Avanzamento dell'importazione"),
            QStringLiteral("Appuntamenti importati: %1 di %2"),
            QStringLiteral("Annullamento dell'importazione\u2026")};
}

} // namespace

CalendarImportFlow::CalendarImportFlow(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void CalendarImportFlow::start()
{
    const QString path = FileChooser::fileToOpen(m_window, QStringLiteral("Importa calendario"),
                                                 QStringLiteral("Calendario (*.ics)"));
    if (path.isEmpty())
        return;
    m_window->setEnabled(false);
    m_window->setCursor(Qt::WaitCursor);
    Async::run(
        this, [path, today = Clock::today()] { return CalendarImport::plan(path, today); },
        [this](const CalendarImport::Plan& plan) {
            m_window->unsetCursor();
            m_window->setEnabled(true);
            emit settled();
            planned(plan);
        });
}

void CalendarImportFlow::planned(const CalendarImport::Plan& plan)
{
    if (!plan.read) {
        Messages::warning(m_window, plan.tooLarge ? ImportPreview::tooLargeText()
                                                  : ImportPreview::notACalendarText());
        return;
    }
    if (!plan.unreadableLinks.isEmpty()) {
        Messages::warning(m_window, CalendarImport::unreadableLinksText(plan.unreadableLinks));
        return;
    }
    if (plan.fresh().isEmpty()) {
        Messages::information(m_window, plan.preview() + u'.');
        return;
    }
    const QString question = plan.fresh().size() == 1
                                 ? QStringLiteral("Importare l'appuntamento in archivio?")
                                 : QStringLiteral("Importare gli appuntamenti in archivio?");
    if (Messages::confirmOnlyYes(m_window, plan.preview() + QStringLiteral(".\r\n\r\n") + question))
        write(plan);
}

void CalendarImportFlow::write(const CalendarImport::Plan& plan)
{
    auto progress = std::make_shared<CalendarImport::Progress>();
    QPointer<ProgressWindow> window;
    const qsizetype total = plan.fresh().size();
    if (total > QuietAppointments) {
        window = new ProgressWindow(
            m_window, importing(), total, [progress] { return progress->cards.load(); },
            [progress] { progress->cancelled = true; });
        window->show();
    } else {
        m_window->setEnabled(false);
        m_window->setCursor(Qt::WaitCursor);
    }
    // Another program's lock on the archive is waited for here too, up to the wait's limit.
    Async::run(
        this,
        [plan, progress, archive = ArchiveFile::defaultPath(), links = CardLinks::defaultPath()] {
            ArchiveAttempt<CalendarImport::Written> attempt;
            try {
                attempt.result = CalendarImport::write(
                    plan, archive, ArchiveFile::Patience::WaitBriefly, links, progress.get());
            } catch (const ArchiveAccessError& error) {
                attempt.error.emplace(error);
            } catch (const CardStore::Refused& refused) {
                attempt.refused = refused.missing();
            }
            return attempt;
        },
        [this, window](const ArchiveAttempt<CalendarImport::Written>& attempt) {
            if (window) {
                window->finish(!attempt.error && !attempt.refused && !attempt.result.cancelled);
            } else {
                m_window->unsetCursor();
                m_window->setEnabled(true);
            }
            emit settled();
            written(attempt);
        });
}

void CalendarImportFlow::written(const ArchiveAttempt<CalendarImport::Written>& attempt)
{
    if (attempt.error) {
        Messages::error(m_window, failureText(*attempt.error));
        return;
    }
    if (attempt.refused) {
        // The reading leaves out what the card's rules refuse: this is a card it let through.
        Messages::warning(m_window, attempt.refused->warning.toString() +
                                        QStringLiteral("\r\n\r\nNessun appuntamento \u00E8 "
                                                       "stato importato."));
        return;
    }
    const CalendarImport::Written& written = attempt.result;
    // Stopped by the user before anything was written: there is nothing to tell.
    if (written.cancelled)
        return;
    if (!written.unreadableLinks.isEmpty()) {
        Messages::warning(m_window, CalendarImport::unreadableLinksText(written.unreadableLinks));
        return;
    }
    if (written.cards == 0) {
        // Another copy of the program took the same appointments in meanwhile.
        Messages::information(m_window, QStringLiteral(u"Nessun appuntamento da importare: sono "
                                                       u"gi\u00E0 tutti in archivio."));
        return;
    }
    emit imported(written.first, written.firstCard);
    Messages::information(m_window, doneText(written));
}
