#include "screens/export/CalendarExport.h"

#include "calendar/CalendarFile.h"
#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/base/ProgramFolder.h"
#include "core/export/ExportColumns.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TMisc.h"

#include <QCursor>
#include <QGuiApplication>

#include <functional>
#include <optional>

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

// The grid's rows in order: each row's card as the archive holds it, with the texts typed into
// its cells in place of the card's.
class GridCards final
{
public:
    GridCards(const ExportProfile& profile, const ExportGridModel& grid)
        : m_profile(profile)
        , m_grid(grid)
    {
    }

    bool operator()(CalendarFile::Entry& entry)
    {
        if (!m_archive)
            m_archive.emplace(ArchiveFile::Access::Read);
        for (; m_row < m_grid.rows(); ++m_row) {
            const qint64 number = m_grid.cardNumber(m_row);
            if (number == 0) // a row the filling did not reach
                continue;
            entry.number = number;
            entry.card = m_archive->read(number);
            entry.typed.clear();
            for (int column = 1; column < ExportColumns::Codice; ++column) {
                if (!m_profile.isEditable(column))
                    continue;
                if (const auto typed = m_grid.typedText(m_row, column))
                    entry.typed.insert(ExportColumns::Table[column].field, *typed);
            }
            ++m_row;
            return true;
        }
        return false;
    }

private:
    const ExportProfile& m_profile;
    const ExportGridModel& m_grid;
    std::optional<ArchiveFile> m_archive;
    qint64 m_row = 0;
};

} // namespace

void CalendarExport::run(QWidget* owner, const ExportProfile& profile, const ExportGridModel& grid)
{
    const QString path = ProgramFolder::file(profile.calendarFileName());
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    GridCards cards(profile, grid);
    const CalendarFile::Result result = CalendarFile::save(path, std::ref(cards), Clock::now());
    QGuiApplication::restoreOverrideCursor();
    if (!result.written) {
        Messages::notice(owner, failureText());
        return;
    }
    if (Messages::confirm(owner, doneText(result.leftOut)))
        TMisc::Open(u'"' + path + u'"');
}
