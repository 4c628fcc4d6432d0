// A copy of the program that takes a calendar in and is killed (SIGKILL) at a named step of the
// archive's write, for the tests that kill it there:
//
//   calendar_tool sync <folder> <calendar address> <step>
//       runs both ways on the archive, state and links of <folder> against the calendar (user
//       "prova", password "segreta").
//   calendar_tool import <folder> <calendar file> <step>
//       takes the file in as Importa calendario does, into the archive of <folder>.
//
// <step> is one of journal-begun, journal-written, companions-staged, cards-appended,
// cards-replaced, companions-placed. A copy that gets to the end without meeting its step
// writes "finished" and ends with 3.

#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/calendar/CalendarImport.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <map>

namespace {

ArchiveFile::Step killAt = ArchiveFile::Step::JournalBegun;

void killedThere(ArchiveFile::Step step)
{
    if (step == killAt)
        std::raise(SIGKILL);
}

int sync(const QString& folder, const QString& address)
{
    const QDir dir(folder);
    const CalendarPublisher::Files files{dir.filePath(ArchiveFile::fileName()),
                                         dir.filePath(PublishState::fileName())};
    const CalendarSettings settings{QUrl(address), QStringLiteral("prova"), true,
                                    CalendarSettings::Direction::Both};
    CalendarPublisher publisher;
    QObject::connect(&publisher, &CalendarPublisher::finished, qApp, &QCoreApplication::quit);
    publisher.start(settings, QStringLiteral("segreta"), files);
    QCoreApplication::exec();
    return 3;
}

int import(const QString& folder, const QString& file)
{
    const QDir dir(folder);
    const QString archive = dir.filePath(ArchiveFile::fileName());
    const QString links = dir.filePath(CardLinks::fileName());
    const CalendarImport::Plan plan = CalendarImport::plan(
        file, Clock::today(), archive, links, dir.filePath(CalendarSettings::fileName()));
    CalendarImport::write(plan, archive, ArchiveFile::Patience::WaitBriefly, links);
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    using Step = ArchiveFile::Step;
    const std::map<QString, Step> steps = {
        {QStringLiteral("journal-begun"), Step::JournalBegun},
        {QStringLiteral("journal-written"), Step::JournalWritten},
        {QStringLiteral("companions-staged"), Step::CompanionsStaged},
        {QStringLiteral("cards-appended"), Step::CardsAppended},
        {QStringLiteral("cards-replaced"), Step::CardsReplaced},
        {QStringLiteral("companions-placed"), Step::CompanionsPlaced},
    };
    const auto step = args.size() == 5 ? steps.find(args[4]) : steps.end();
    if (step == steps.end() || (args[1] != u"sync" && args[1] != u"import")) {
        std::fprintf(stderr, "usage: calendar_tool sync|import <folder> <address|file> <step>\n");
        return 64;
    }
    killAt = step->second;
    ArchiveFile::setStepHookForTesting(killedThere);
    const int end = args[1] == u"sync" ? sync(args[2], args[3]) : import(args[2], args[3]);
    std::puts("finished");
    return end;
}
