#include "screens/export/CalendarExport.h"

#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/base/ProgramFolder.h"
#include "core/export/ExportColumns.h"
#include "services/calendar/CalendarFile.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TMisc.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString doneText(qint64 leftOut)
{
    QString text = QStringLiteral("Gli appuntamenti sono stati esportati con successo nel file "
                                  "del calendario.\r\n\r\n");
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

// What the export takes from the grid: its cards in its order and the texts typed into it.
struct GridCopy
{
    std::vector<qint64> numbers; // 0 for a row the filling did not reach
    QHash<qint64, CalendarEvents::TypedTexts> typed;
};

GridCopy copyOf(const ExportProfile& profile, const ExportGridModel& grid)
{
    GridCopy copy;
    copy.numbers.reserve(std::size_t(grid.rows()));
    for (qint64 row = 0; row < grid.rows(); ++row)
        copy.numbers.push_back(grid.cardNumber(row));
    for (const ExportGridModel::TypedCell& cell : grid.typedCells()) {
        // The key column is no card field; the calendar has its own start.
        if (profile.isEditable(cell.column) && cell.column < ExportColumns::Codice)
            copy.typed[cell.row].insert(ExportColumns::Table[cell.column].field, cell.text);
    }
    return copy;
}

// The grid's rows in order: each row's card as the archive holds it, with the texts typed into
// its cells in place of the card's.
class GridCards final
{
public:
    explicit GridCards(const GridCopy& grid)
        : m_grid(grid)
    {
    }

    bool operator()(CalendarFile::Entry& entry)
    {
        if (!m_archive)
            m_archive = std::make_unique<ArchiveFile>(ArchiveFile::Access::Read);
        for (; m_row < qint64(m_grid.numbers.size()); ++m_row) {
            const qint64 number = m_grid.numbers[std::size_t(m_row)];
            if (number == 0)
                continue;
            entry.number = number;
            entry.card = m_archive->read(number);
            entry.typed = m_grid.typed.value(m_row);
            ++m_row;
            return true;
        }
        return false;
    }

private:
    const GridCopy& m_grid;
    std::unique_ptr<ArchiveFile> m_archive;
    qint64 m_row = 0;
};

// Written on a thread of its own: a grid of the whole archive takes a while, and the window
// goes on drawing itself meanwhile, taking no input.
CalendarFile::Result saveAside(const QString& path, const GridCopy& grid)
{
    CalendarFile::Result result;
    const QDateTime stamp = Clock::now();
    std::unique_ptr<QThread> writer(QThread::create([&] {
        GridCards cards(grid);
        result = CalendarFile::save(path, std::ref(cards), stamp);
    }));
    QEventLoop waiting;
    QObject::connect(writer.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    writer->start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    writer->wait();
    return result;
}

} // namespace

void CalendarExport::run(QWidget* owner, const ExportProfile& profile, const ExportGridModel& grid)
{
    const QString path = ProgramFolder::file(profile.calendarFileName());
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const CalendarFile::Result result = saveAside(path, copyOf(profile, grid));
    QGuiApplication::restoreOverrideCursor();
    if (!result.written) {
        Messages::notice(owner, failureText());
        return;
    }
    if (Messages::confirm(owner, doneText(result.leftOut)))
        TMisc::Open(u'"' + path + u'"');
}
