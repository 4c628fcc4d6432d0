#include "screens/export/CalendarExport.h"

#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "core/base/ProgramFolder.h"
#include "core/export/ExportColumns.h"
#include "screens/export/ExportProgress.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CalendarFile.h"
#include "services/calendar/CardUid.h"
#include "widgets/DesktopOpener.h"
#include "widgets/MessageBoxes.h"

#include <QHash>
#include <QWidget>

#include <memory>

namespace {

QString doneText(qint64 leftOut, const QList<qint64>& beyond)
{
    QString text = QStringLiteral("Gli appuntamenti sono stati esportati con successo nel file "
                                  "del calendario.\r\n\r\n");
    if (beyond.size() == 1)
        text += QStringLiteral(u"La scheda %1 non \u00E8 stata esportata perch\u00E9 il suo "
                               u"appuntamento va oltre l'anno 9999, che il calendario non pu\u00F2 "
                               u"contenere.\r\n\r\n")
                    .arg(CalendarEvents::cardNumbers(beyond));
    else if (beyond.size() > 1)
        text += QStringLiteral(u"Le schede %1 non sono state esportate perch\u00E9 il loro "
                               u"appuntamento va oltre l'anno 9999, che il calendario non pu\u00F2 "
                               u"contenere.\r\n\r\n")
                    .arg(CalendarEvents::cardNumbers(beyond));
    if (leftOut == 1)
        text += QStringLiteral(u"Una scheda non \u00E8 stata esportata perch\u00E9 la sua data "
                               u"non \u00E8 valida.\r\n\r\n");
    else if (leftOut > 1)
        text += QStringLiteral(u"%1 schede non sono state esportate perch\u00E9 la loro data "
                               u"non \u00E8 valida.\r\n\r\n")
                    .arg(leftOut);
    return text + QStringLiteral("Si vuole aprire il file del calendario?");
}

QString failureText()
{
    return QStringLiteral(u"Attenzione: il sistema non permette di esportare gli appuntamenti "
                          u"nel file del calendario.\r\n\r\nAccertarsi che il disco non sia "
                          u"pieno e che la cartella del programma sia scrivibile.");
}

// What the export takes from the grid: the rows it shows, in its order, and the texts typed
// into its cells. Both stay as they were when the export began.
struct GridCopy
{
    std::shared_ptr<const ExportRows> rows;
    QHash<qint64, CalendarEvents::TypedTexts> typed;
};

GridCopy copyOf(const ExportProfile& profile, const ExportGridModel& grid)
{
    GridCopy copy{grid.rowsShown(), {}};
    for (const ExportGridModel::TypedCell& cell : grid.typedCells()) {
        // The key column is no card field; the calendar has its own start.
        if (profile.isEditable(cell.column) && cell.column < ExportColumns::Codice)
            copy.typed[cell.row].insert(ExportColumns::Table[cell.column].field, cell.text);
    }
    return copy;
}

// The grid's rows in order, each as the card the grid shows, with the texts typed into its cells
// in place of the card's: the calendar file holds what the spreadsheet file of the same grid
// holds, whatever another copy changed on disk since the grid was filled.
CalendarFile::Result write(const QString& path, const GridCopy& grid, const QString& archiveId,
                           const QDateTime& stamp, ExportProgress& progress)
{
    const ExportRows& rows = *grid.rows;
    CalendarFile::Control control;
    control.progress = [&progress](qint64 done, qint64) {
        progress.done = done;
    };
    control.cancelled = &progress.cancelled;
    return CalendarFile::save(
        path, rows.size(),
        [&](qint64 row, CalendarFile::Entry& entry) {
            if (rows.card(row) == 0)
                return false;
            entry.number = rows.card(row);
            // The UIDs the calendar in the network knows this archive's cards by, so that a
            // calendar holding both takes each card for one appointment.
            if (!archiveId.isEmpty())
                entry.uid = CardUid::of(archiveId, entry.number);
            entry.card = rows.shownCard(row);
            entry.typed = grid.typed.value(row);
            return true;
        },
        stamp, control);
}

} // namespace

void CalendarExport::run(QWidget* owner, const ExportProfile& profile, const ExportGridModel& grid)
{
    const QString path = ProgramFolder::file(profile.calendarFileName());
    GridCopy copy = copyOf(profile, grid);
    auto progress = std::make_shared<ExportProgress>();
    // Written away from the GUI thread: the window goes on drawing itself meanwhile. A long
    // writing shows how far it has got and can be stopped; a short one only takes no input.
    const QPointer<ProgressWindow> window =
        ExportProgress::windowFor(owner, copy.rows->size(), progress);
    if (!window) {
        owner->setEnabled(false);
        owner->setCursor(Qt::WaitCursor);
    }
    Async::run(
        owner,
        [path, grid = std::move(copy), stamp = Clock::now(), progress] {
            return write(path, grid, ArchiveIdentity::id(), stamp, *progress);
        },
        [owner, path, window](const CalendarFile::Result& result) {
            if (window) {
                window->finish(result.written);
            } else {
                owner->unsetCursor();
                owner->setEnabled(true);
            }
            // Stopped by the user: the file of before stays, and there is nothing to tell.
            if (result.cancelled)
                return;
            if (!result.written) {
                Messages::notice(owner, failureText());
                return;
            }
            if (Messages::confirm(owner, doneText(result.leftOut, result.beyondTheCalendar)))
                TMisc::Open(u'"' + path + u'"');
        });
}
