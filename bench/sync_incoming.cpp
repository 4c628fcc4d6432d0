// Both ways with a real Radicale server: 10,000 events put there by another client come in as
// cards in one run; a second run with nothing changed takes and sends nothing; a run the next
// day, when the twelve months move on, fetches only the series and takes in the week each gains;
// a run after one change on each side moves exactly those two. Prints the wall-clock time of
// each run.
// Usage: sync_incoming [events] [series]   (default 10000 events and no series; each series
// is one more object, weekly without an end)
#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/card/CardStore.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/PublishState.h"
#include "tests/services/caldav/RadicaleServer.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray eventText(int i, QDate day)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altro//IT\r\nBEGIN:VEVENT\r\nUID:evento-" +
           QByteArray::number(i) + "@altro\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" +
           day.toString(QStringLiteral("yyyyMMdd")).toUtf8() + "T" +
           QByteArray::number(8 + i % 10).rightJustified(2, '0') +
           "0000Z\r\nDURATION:PT1H\r\nSUMMARY:Appuntamento " + QByteArray::number(i) +
           "\r\nLOCATION:Sala " + QByteArray::number(i % 40) +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A weekly series from `day` on, without an end.
QByteArray seriesText(int i, QDate day)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altro//IT\r\nBEGIN:VEVENT\r\nUID:serie-" +
           QByteArray::number(i) + "@altro\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" +
           day.toString(QStringLiteral("yyyyMMdd")).toUtf8() +
           "T070000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Riunione " +
           QByteArray::number(i) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

struct Run
{
    PublishReport report;
    qint64 ms = 0;
};

Run sync(const CalendarSettings& settings, const CalendarPublisher::Files& files)
{
    CalendarPublisher publisher;
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    QElapsedTimer clock;
    clock.start();
    publisher.start(settings, RadicaleServer::password(), files);
    if (done.isEmpty())
        done.wait(600000);
    return {done.value(0).value(0).value<PublishReport>(), clock.elapsed()};
}

void print(const char* what, const Run& run)
{
    std::printf("%-34s %7lld ms  in %d  out %d  conflicts %lld  %s\n", what,
                static_cast<long long>(run.ms), run.report.taken, run.report.sent(),
                static_cast<long long>(run.report.conflicts.size()),
                run.report.complete() ? "complete" : qPrintable(run.report.stopText()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int series = argc > 2 ? std::atoi(argv[2]) : 0;
    RadicaleServer server;
    if (!server.start()) {
        std::fprintf(stderr, "radicale did not start\n");
        return 1;
    }
    const QUrl calendar = server.calendar();
    // Written straight into the server's storage: as many PUTs would take minutes.
    const QDate first = QDate::currentDate().addDays(1);
    for (int i = 1; i <= events; ++i) {
        QFile file(server.folder(QStringLiteral("agenda")) +
                   QStringLiteral("/evento-%1.ics").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(eventText(i, first.addDays(i % 300)));
    }
    for (int i = 1; i <= series; ++i) {
        QFile file(server.folder(QStringLiteral("agenda")) +
                   QStringLiteral("/serie-%1.ics").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // Each on its own day of the week, so each gains one occurrence a day on.
        file.write(seriesText(i, first.addDays(i % 7)));
    }

    // Radicale reads each file once into its cache, as it would have at each PUT: not timed.
    RadicaleServer::request("PROPFIND", calendar, {}, {{"Depth", "1"}});

    QTemporaryDir folder;
    const CalendarPublisher::Files files{folder.filePath(ArchiveFile::fileName()),
                                         folder.filePath(PublishState::fileName())};
    QFile(files.archive).open(QIODevice::WriteOnly);
    const CalendarSettings settings{calendar, RadicaleServer::user(), true,
                                    CalendarSettings::Direction::Both};

    print("first run, all events in", sync(settings, files));
    print("second run, nothing changed", sync(settings, files));
    Clock::setNowForTesting(Clock::now().addDays(1));
    print("next day, nothing changed", sync(settings, files));

    // One change there, one here.
    RadicaleServer::request(
        "PUT", calendar.resolved(QUrl(QStringLiteral("evento-1.ics"))),
        eventText(1, first.addDays(2)).replace("Appuntamento 1\r", "Appuntamento spostato\r"),
        {{"Content-Type", "text/calendar"}});
    ArchiveFile reader(ArchiveFile::Access::Read, files.archive);
    TScheda card = reader.read(events / 2);
    const TScheda asRead = card;
    card[TScheda::Causale] = QStringLiteral("Cambiato qui");
    CardStore(files.archive).replace(events / 2, card, asRead);
    print("one change on each side", sync(settings, files));
    return 0;
}
