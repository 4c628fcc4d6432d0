#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/card/CardRules.h"
#include "core/card/CardStore.h"
#include "services/caldav/CalendarPublisher.h"
#include "services/caldav/PublishState.h"
#include "services/calendar/CardLinks.h"
#include "services/calendar/SeriesExpansion.h"
#include "tests/services/caldav/MockDavServer.h"
#include "tests/services/caldav/PublishedNames.h"
#include "tests/services/caldav/RadicaleServer.h"
#include "tests/services/caldav/XandikosServer.h"
#include "tests/services/calendar/IcalReader.h"
#include "tests/support/ArchiveFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

QString icalDay(QDate day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

QByteArray calendarOf(const QByteArray& inside)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//IT\r\n" + inside +
           "END:VCALENDAR\r\n";
}

// New York's zone as a phone writes it.
const QByteArray NewYork = QByteArrayLiteral(
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
    "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
    "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n");

QByteArray vevent(const QString& uid, const QByteArray& start, const QString& summary,
                  const QByteArray& more = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid.toUtf8() + "\r\nDTSTAMP:20270101T000000Z\r\n" + start +
           "\r\nSUMMARY:" + summary.toUtf8() + "\r\n" + more + "END:VEVENT\r\n";
}

QList<TScheda> cardsIn(const QString& archive)
{
    QList<TScheda> cards;
    ArchiveFile file(ArchiveFile::Access::Read, archive);
    file.scan([&](qint64, const RecordView& view) { cards.append(view.card()); });
    return cards;
}

const TScheda* withReason(const QList<TScheda>& cards, const QString& reason)
{
    for (const TScheda& card : cards) {
        if (card[TScheda::Causale] == reason)
            return &card;
    }
    return nullptr;
}

ReadEvent only(const QByteArray& text, const QString& uid, bool changedOccurrence = false)
{
    QStringList errors;
    for (const ReadEvent& e : readCalendar(text, &errors)) {
        if (e.uid == uid && changedOccurrence == text.contains("RECURRENCE-ID"))
            return e;
    }
    return {};
}

// The objects a server was asked for by name, in its calendar-multiget reports.
QSet<QByteArray> askedFor(const MockDavServer& server)
{
    QSet<QByteArray> names;
    const QByteArray opening = "<d:href>" + MockDavServer::collectionPath();
    for (const MockDavServer::Request& request : server.requestsOf("REPORT")) {
        if (!request.body.contains("calendar-multiget"))
            continue;
        for (qsizetype at = request.body.indexOf(opening); at >= 0;
             at = request.body.indexOf(opening, at + 1)) {
            const qsizetype from = at + opening.size();
            names.insert(request.body.mid(from, request.body.indexOf('<', from) - from));
        }
    }
    return names;
}

// The state file as a version that did not tell series apart wrote it.
bool withoutSeriesMarks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray others = root.value(QStringLiteral("altri")).toArray();
    for (QJsonValueRef other : others) {
        QJsonObject object = other.toObject();
        if (!object.contains(QStringLiteral("serie")))
            return false;
        object.remove(QStringLiteral("serie"));
        other = object;
    }
    root.insert(QStringLiteral("altri"), others);
    return !others.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) > 0;
}

} // namespace

// Both ways with real calendar servers (Radicale and Xandikos) of the test's own: events put
// there by another client (plain HTTP requests) come in as cards, changes come and go, and an
// appointment changed on both sides is left alone until the user chooses.
class TestCalDavSync final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eventsComeInChangesGoBothWays_data();
    void eventsComeInChangesGoBothWays();
    void theArchivesOwnEventsChangedThereChangeTheirCards_data();
    void theArchivesOwnEventsChangedThereChangeTheirCards();
    void aConflictWaitsForTheUsersChoice_data();
    void aConflictWaitsForTheUsersChoice();
    void twoArchivesBothWaysOnOneCalendarKeepBothSets();
    void aSeriesGainsTheOccurrencesThatEnterTheWindow();
    void aFloodingSeriesComesInPartAndIsNamed();
    void aDaysMoveFetchesOnlyTheSeries_data();
    void aDaysMoveFetchesOnlyTheSeries();
    void aRunCutShortWritesNoCardAndFinishesLater();

private:
    bool startServer(const QString& kind);
    QUrl object(const QString& file) const { return m_calendar.resolved(QUrl(file)); }
    void put(const QString& file, const QByteArray& text)
    {
        const int status =
            RadicaleServer::request("PUT", object(file), text, {{"Content-Type", "text/calendar"}})
                .status;
        QVERIFY2(status == 201 || status == 204, qPrintable(QString::number(status)));
    }
    QByteArray get(const QString& file) const
    {
        return RadicaleServer::request("GET", object(file)).body;
    }
    PublishReport sync(const SyncPlan::Choices& choices = {});
    PublishReport syncFrom(const CalendarPublisher::Files& from,
                           const SyncPlan::Choices& choices = {});
    CalendarPublisher::Files files() const
    {
        return {m_folder->archivePath(), m_folder->file(PublishState::fileName())};
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<RadicaleServer> m_radicale;
    std::unique_ptr<XandikosServer> m_xandikos;
    std::unique_ptr<MockDavServer> m_mock;
    QUrl m_calendar;
};

void TestCalDavSync::init()
{
    m_folder = std::make_unique<TestFolder>();
}

void TestCalDavSync::cleanup()
{
    Clock::resetForTesting();
    m_radicale.reset();
    m_xandikos.reset();
    m_mock.reset();
    m_folder.reset();
}

bool TestCalDavSync::startServer(const QString& kind)
{
    if (kind == u"radicale") {
        m_radicale = std::make_unique<RadicaleServer>();
        if (!m_radicale->start())
            return false;
        m_calendar = m_radicale->calendar();
        return true;
    }
    m_xandikos = std::make_unique<XandikosServer>();
    if (!m_xandikos->start())
        return false;
    m_calendar = m_xandikos->calendar();
    return true;
}

PublishReport TestCalDavSync::sync(const SyncPlan::Choices& choices)
{
    return syncFrom(files(), choices);
}

PublishReport TestCalDavSync::syncFrom(const CalendarPublisher::Files& from,
                                       const SyncPlan::Choices& choices)
{
    CalendarSettings settings{m_calendar, RadicaleServer::user(), true,
                              CalendarSettings::Direction::Both};
    CalendarPublisher publisher;
    QSignalSpy done(&publisher, &CalendarPublisher::finished);
    if (!publisher.start(settings, RadicaleServer::password(), from, choices))
        return {};
    if (done.isEmpty() && !done.wait(60000))
        qWarning("the run did not finish");
    return done.value(0).value(0).value<PublishReport>();
}

void TestCalDavSync::eventsComeInChangesGoBothWays_data()
{
    QTest::addColumn<QString>("server");
    QTest::addRow("radicale") << QStringLiteral("radicale");
    QTest::addRow("xandikos") << QStringLiteral("xandikos");
}

void TestCalDavSync::eventsComeInChangesGoBothWays()
{
    QFETCH(QString, server);
    QVERIFY2(startServer(server), "the server did not start (scripts/install-deps.sh installs it)");
    const QDate today = Clock::today();
    m_folder->writeArchive(
        {appointment(today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")),
                     QStringLiteral("09:30"), QStringLiteral("3"), QStringLiteral("Dentista"))});

    // What a phone puts there: a time in New York, a whole day, a weekly series with one
    // occurrence moved, and a reason far longer than the card's field.
    const QDate meeting = today.addDays(20);
    put(QStringLiteral("ny.ics"),
        calendarOf(NewYork +
                   vevent(QStringLiteral("ny@telefono"),
                          "DTSTART;TZID=America/New_York:" + icalDay(meeting).toUtf8() + "T100000",
                          QStringLiteral("Chiamata con New York"),
                          "DTEND;TZID=America/New_York:" + icalDay(meeting).toUtf8() +
                              "T110000\r\nLOCATION:Ufficio\r\n")));
    put(QStringLiteral("giorno.ics"),
        calendarOf(vevent(QStringLiteral("giorno@telefono"),
                          "DTSTART;VALUE=DATE:" + icalDay(today.addDays(5)).toUtf8(),
                          QStringLiteral("Ferie"))));
    const QDate firstLesson = today.addDays(3);
    const QByteArray moved = icalDay(firstLesson.addDays(7)).toUtf8();
    put(QStringLiteral("corso.ics"),
        calendarOf(vevent(QStringLiteral("corso@telefono"),
                          "DTSTART:" + icalDay(firstLesson).toUtf8() + "T170000Z",
                          QStringLiteral("Corso"), "RRULE:FREQ=WEEKLY;COUNT=4\r\n") +
                   vevent(QStringLiteral("corso@telefono"), "DTSTART:" + moved + "T180000Z",
                          QStringLiteral("Corso spostato"),
                          "RECURRENCE-ID:" + moved + "T170000Z\r\n")));
    const QString longReason = QString(400, u'L');
    put(QStringLiteral("lungo.ics"),
        calendarOf(vevent(QStringLiteral("lungo@telefono"),
                          "DTSTART;VALUE=DATE:" + icalDay(today.addDays(8)).toUtf8(), longReason)));

    const PublishReport first = sync();
    QVERIFY2(first.complete(), qPrintable(first.text()));
    QCOMPARE(first.taken, 7);
    QCOMPARE(first.cut, 1);
    QCOMPARE(first.created, 1); // the archive's own card, published
    QVERIFY(first.text().contains(QStringLiteral("Arrivati dal calendario: 7")));
    QList<TScheda> cards = cardsIn(files().archive);
    QCOMPARE(cards.size(), 8);
    const TScheda* call = withReason(cards, QStringLiteral("Chiamata con New York"));
    QVERIFY(call);
    const QDateTime there(meeting, QTime(10, 0), QTimeZone("America/New_York"));
    QCOMPARE((*call)[TScheda::Data],
             there.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE((*call)[TScheda::Ora], there.toLocalTime().time().toString(QStringLiteral("HH:mm")));
    QCOMPARE((*call)[TScheda::Luogo], QStringLiteral("Ufficio"));
    const TScheda* holiday = withReason(cards, QStringLiteral("Ferie"));
    QVERIFY(holiday);
    QCOMPARE((*holiday)[TScheda::OreApp], QString());
    QVERIFY(withReason(cards, QStringLiteral("Corso spostato")));
    int lessons = 0;
    for (const TScheda& card : cards)
        lessons += card[TScheda::Causale] == u"Corso";
    QCOMPARE(lessons, 3);
    QVERIFY(withReason(cards, longReason.left(CardRules::capacity(TScheda::Causale))));
    // The phone's objects stay as they were, the archive's card is one object of its own.
    QCOMPARE(only(get(QStringLiteral("lungo.ics")), QStringLiteral("lungo@telefono")).summary,
             longReason);
    QVERIFY(get(publishedName(files(), 1)).contains("SUMMARY:Dentista"));

    // Nothing changed: nothing moves.
    const PublishReport quiet = sync();
    QVERIFY(quiet.complete());
    QCOMPARE(quiet.taken, 0);
    QCOMPARE(quiet.sent(), 0);

    // Changed and deleted there.
    put(QStringLiteral("giorno.ics"),
        calendarOf(vevent(QStringLiteral("giorno@telefono"),
                          "DTSTART;VALUE=DATE:" + icalDay(today.addDays(6)).toUtf8(),
                          QStringLiteral("Ferie al mare"))));
    QCOMPARE(RadicaleServer::request("DELETE", object(QStringLiteral("ny.ics"))).status / 100, 2);
    const PublishReport fromThere = sync();
    QVERIFY2(fromThere.complete(), qPrintable(fromThere.text()));
    QCOMPARE(fromThere.taken, 2);
    QCOMPARE(fromThere.sent(), 0);
    cards = cardsIn(files().archive);
    QCOMPARE(cards.size(), 7);
    QCOMPARE(m_folder->archiveBytes().size(), 8 * TScheda::RecordSize); // a free slot
    QVERIFY(!withReason(cards, QStringLiteral("Chiamata con New York")));
    QCOMPARE((*withReason(cards, QStringLiteral("Ferie al mare")))[TScheda::Data],
             today.addDays(6).toString(QStringLiteral("dd/MM/yyyy")));

    // Changed here: the whole day, one lesson changed and one deleted. The series stays as it
    // is, with an occurrence of its own and an exception date.
    const CardLinks links = *CardLinks::load(files().links());
    const auto numberOf = [&](const QString& uid, const QString& occurrence = {}) {
        return links.find({uid, occurrence})->card;
    };
    CardStore store(files().archive);
    ArchiveFile reader(ArchiveFile::Access::Read, files().archive);
    const qint64 dayCard = numberOf(QStringLiteral("giorno@telefono"));
    TScheda changed = reader.read(dayCard);
    changed[TScheda::Causale] = QStringLiteral("Ferie in montagna");
    QCOMPARE(store.replace(dayCard, changed, reader.read(dayCard)), CardStore::Outcome::Done);
    const QString third = icalDay(firstLesson.addDays(14)) + QStringLiteral("T170000Z");
    const QString fourth = icalDay(firstLesson.addDays(21)) + QStringLiteral("T170000Z");
    const qint64 thirdCard = numberOf(QStringLiteral("corso@telefono"), third);
    changed = reader.read(thirdCard);
    changed[TScheda::Causale] = QStringLiteral("Corso con esame");
    QCOMPARE(store.replace(thirdCard, changed, reader.read(thirdCard)), CardStore::Outcome::Done);
    const qint64 fourthCard = numberOf(QStringLiteral("corso@telefono"), fourth);
    QCOMPARE(store.remove(fourthCard, reader.read(fourthCard)), CardStore::Outcome::Done);

    const PublishReport fromHere = sync();
    QVERIFY2(fromHere.complete(), qPrintable(fromHere.text()));
    QCOMPARE(fromHere.taken, 0);
    QCOMPARE(fromHere.sentBack, 2); // two objects: the day, and the series once
    QCOMPARE(only(get(QStringLiteral("giorno.ics")), QStringLiteral("giorno@telefono")).summary,
             QStringLiteral("Ferie in montagna"));
    const QByteArray series = get(QStringLiteral("corso.ics"));
    QVERIFY(series.contains("RRULE:FREQ=WEEKLY;COUNT=4"));
    QVERIFY(series.contains(QByteArray("EXDATE:" + fourth.toUtf8())));
    QVERIFY(series.contains(QByteArray("RECURRENCE-ID:" + third.toUtf8())));
    QVERIFY(series.contains("SUMMARY:Corso con esame"));
    QVERIFY(series.contains("SUMMARY:Corso spostato"));
    // The cut card was not changed here: the long text stays on the server.
    QCOMPARE(only(get(QStringLiteral("lungo.ics")), QStringLiteral("lungo@telefono")).summary,
             longReason);
    const PublishReport after = sync();
    QCOMPARE(after.taken, 0);
    QCOMPARE(after.sent(), 0);
}

void TestCalDavSync::theArchivesOwnEventsChangedThereChangeTheirCards_data()
{
    eventsComeInChangesGoBothWays_data();
}

void TestCalDavSync::theArchivesOwnEventsChangedThereChangeTheirCards()
{
    QFETCH(QString, server);
    QVERIFY2(startServer(server), "the server did not start (scripts/install-deps.sh installs it)");
    const QString day = Clock::today().addDays(2).toString(QStringLiteral("dd/MM/yyyy"));
    m_folder->writeArchive(
        {appointment(day, QStringLiteral("09:30"), QStringLiteral("3"), QStringLiteral("Dentista")),
         appointment(day, QStringLiteral("11:00"), QStringLiteral("3"), QStringLiteral("Banca")),
         appointment(day, QStringLiteral("15:00"), QStringLiteral("3"),
                     QStringLiteral("Palestra"))});
    QCOMPARE(sync().created, 3);

    // On the phone: the first moved to another reason, the second deleted, the third changed
    // while the card changes here too.
    const auto changedThere = [&](qint64 card, const QByteArray& from, const QByteArray& to) {
        QByteArray text = get(publishedName(files(), card));
        QVERIFY(text.contains(from));
        put(publishedName(files(), card), text.replace(from, to));
    };
    changedThere(1, "SUMMARY:Dentista", "SUMMARY:Dentista alle dieci");
    QCOMPARE(RadicaleServer::request("DELETE", object(publishedName(files(), 2))).status / 100, 2);
    changedThere(3, "SUMMARY:Palestra", "SUMMARY:Palestra con Ugo");
    ArchiveFile reader(ArchiveFile::Access::Read, files().archive);
    TScheda here = reader.read(3);
    here[TScheda::Causale] = QStringLiteral("Piscina");
    QCOMPARE(CardStore(files().archive).replace(3, here, reader.read(3)), CardStore::Outcome::Done);

    const PublishReport report = sync();
    QVERIFY2(report.complete(), qPrintable(report.text()));
    QCOMPARE(report.taken, 2);
    QCOMPARE(report.sent(), 0);
    QCOMPARE(report.conflicts.size(), 1);
    QCOMPARE(report.conflicts[0].card, qint64(3));
    QCOMPARE(report.conflicts[0].here,
             (PublishState::Version{day, QStringLiteral("15:00"), QStringLiteral("Piscina"), {}}));
    QCOMPARE(report.conflicts[0].there,
             (PublishState::Version{
                 day, QStringLiteral("15:00"), QStringLiteral("Palestra con Ugo"), {}}));
    QCOMPARE(reader.read(1)[TScheda::Causale], QStringLiteral("Dentista alle dieci"));
    QCOMPARE(reader.read(2)[TScheda::Causale], QString());
    QCOMPARE(reader.read(3)[TScheda::Causale], QStringLiteral("Piscina"));
    QVERIFY(get(publishedName(files(), 3)).contains("SUMMARY:Palestra con Ugo"));
    const PublishReport again = sync();
    QCOMPARE(again.taken + again.sent(), 0);

    // The card kept: it goes to its event.
    const PublishReport settled =
        sync({{{publishedName(files(), 3).chopped(4), QString()}, SyncPlan::Choice::KeepCard}});
    QVERIFY2(settled.complete(), qPrintable(settled.text()));
    QVERIFY(settled.conflicts.isEmpty());
    QCOMPARE(settled.sent(), 1);
    QVERIFY(get(publishedName(files(), 3)).contains("SUMMARY:Piscina"));
    QCOMPARE(sync().sent(), 0);
}

void TestCalDavSync::aConflictWaitsForTheUsersChoice_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("kind"); // "changed" on both sides, "deletedThere", "deletedHere"
    QTest::addColumn<bool>("keepCard");
    QTest::addRow("radicale, the card kept") << QStringLiteral("radicale") << "changed" << true;
    QTest::addRow("xandikos, the calendar kept")
        << QStringLiteral("xandikos") << "changed" << false;
    QTest::addRow("deleted there, the card kept")
        << QStringLiteral("radicale") << "deletedThere" << true;
    QTest::addRow("deleted there, the calendar kept")
        << QStringLiteral("xandikos") << "deletedThere" << false;
    QTest::addRow("deleted here, the deletion kept")
        << QStringLiteral("radicale") << "deletedHere" << true;
    QTest::addRow("deleted here, the calendar kept")
        << QStringLiteral("xandikos") << "deletedHere" << false;
}

void TestCalDavSync::aConflictWaitsForTheUsersChoice()
{
    QFETCH(QString, server);
    QFETCH(QString, kind);
    QFETCH(bool, keepCard);
    const bool deletedThere = kind == u"deletedThere";
    const bool deletedHere = kind == u"deletedHere";
    QVERIFY2(startServer(server), "the server did not start (scripts/install-deps.sh installs it)");
    m_folder->writeArchive({});
    const QDate date = Clock::today().addDays(4);
    const QByteArray day = icalDay(date).toUtf8();
    const auto onPhone = [&](const QString& summary) {
        put(QStringLiteral("riunione.ics"),
            calendarOf(
                vevent(QStringLiteral("riunione@telefono"), "DTSTART;VALUE=DATE:" + day, summary)));
    };
    onPhone(QStringLiteral("Riunione"));
    QCOMPARE(sync().taken, 1);

    // Both sides change it, or one side deletes it while the other changes it.
    if (deletedThere)
        QCOMPARE(RadicaleServer::request("DELETE", object(QStringLiteral("riunione.ics"))).status /
                     100,
                 2);
    else
        onPhone(QStringLiteral("Riunione al telefono"));
    CardStore store(files().archive);
    TScheda here = ArchiveFile(ArchiveFile::Access::Read, files().archive).read(1);
    const TScheda asRead = here;
    here[TScheda::Causale] = QStringLiteral("Riunione in sede");
    if (deletedHere)
        QCOMPARE(store.remove(1, asRead), CardStore::Outcome::Done);
    else
        QCOMPARE(store.replace(1, here, asRead), CardStore::Outcome::Done);

    const QString shownDay = date.toString(QStringLiteral("dd/MM/yyyy"));
    for (int run = 0; run < 2; ++run) {
        const PublishReport report = sync();
        QVERIFY2(report.complete(), qPrintable(report.text()));
        QCOMPARE(report.conflicts.size(), 1);
        // The conflict names its appointment by the side that has it, and keeps both sides.
        const PublishState::Conflict& conflict = report.conflicts[0];
        QCOMPARE(conflict.card, qint64(1));
        QCOMPARE(conflict.gone, deletedThere);
        QCOMPARE(conflict.deletedHere, deletedHere);
        QCOMPARE(conflict.label, shownDay + QStringLiteral(u" \u2013 ") +
                                     (deletedHere ? QStringLiteral("Riunione al telefono")
                                                  : QStringLiteral("Riunione in sede")));
        const PublishState::Version card{shownDay, QString(), QStringLiteral("Riunione in sede"),
                                         QString()};
        const PublishState::Version event{shownDay, QString(),
                                          QStringLiteral("Riunione al telefono"), QString()};
        QCOMPARE(conflict.here == card, !deletedHere);
        QVERIFY(conflict.here.isEmpty() == deletedHere);
        QCOMPARE(conflict.there == event, !deletedThere);
        QVERIFY(conflict.there.isEmpty() == deletedThere);
        QCOMPARE(report.sent(), 0);
        QCOMPARE(cardsIn(files().archive).size(), deletedHere ? 0 : 1);
        if (!deletedHere)
            QCOMPARE(cardsIn(files().archive)[0][TScheda::Causale],
                     QStringLiteral("Riunione in sede"));
        if (!deletedThere)
            QCOMPARE(only(get(QStringLiteral("riunione.ics")), QStringLiteral("riunione@telefono"))
                         .summary,
                     QStringLiteral("Riunione al telefono"));
    }

    const SyncPlan::Choice choice =
        keepCard ? SyncPlan::Choice::KeepCard : SyncPlan::Choice::KeepCalendar;
    const PublishReport settled =
        sync({{{QStringLiteral("riunione@telefono"), QString()}, choice}});
    QVERIFY2(settled.complete(), qPrintable(settled.text()));
    QVERIFY(settled.conflicts.isEmpty());
    if (deletedThere) {
        // Kept, the card is one of the archive's own from now on; else it goes too.
        QCOMPARE(cardsIn(files().archive).size(), keepCard ? 1 : 0);
        QCOMPARE(get(publishedName(files(), 1)).contains("SUMMARY:Riunione in sede"), keepCard);
        QCOMPARE(sync().sent(), 0);
        return;
    }
    if (deletedHere) {
        // The deletion kept leaves the calendar too; else the event is a card again.
        QCOMPARE(cardsIn(files().archive).size(), keepCard ? 0 : 1);
        QCOMPARE(get(QStringLiteral("riunione.ics")).contains("riunione@telefono"), !keepCard);
        if (!keepCard)
            QCOMPARE(cardsIn(files().archive)[0][TScheda::Causale],
                     QStringLiteral("Riunione al telefono"));
        const PublishReport after = sync();
        QCOMPARE(after.sent() + after.taken + int(after.conflicts.size()), 0);
        return;
    }
    const QString kept =
        keepCard ? QStringLiteral("Riunione in sede") : QStringLiteral("Riunione al telefono");
    QCOMPARE(cardsIn(files().archive)[0][TScheda::Causale], kept);
    QCOMPARE(only(get(QStringLiteral("riunione.ics")), QStringLiteral("riunione@telefono")).summary,
             kept);
    const PublishReport after = sync();
    QCOMPARE(after.sent() + after.taken + int(after.conflicts.size()), 0);
}

void TestCalDavSync::twoArchivesBothWaysOnOneCalendarKeepBothSets()
{
    QVERIFY2(startServer(QStringLiteral("radicale")), "radicale did not start");
    const QString day = Clock::today().addDays(3).toString(QStringLiteral("dd/MM/yyyy"));
    const auto card = [&](const char* reason) {
        return appointment(day, QStringLiteral("10:00"), QStringLiteral("1"),
                           QString::fromLatin1(reason));
    };
    m_folder->writeArchive({card("Dentista"), card("Banca")});
    TestFolder office;
    office.writeArchive({card("Notaio"), card("Commercialista"), card("Assemblea")});
    const CalendarPublisher::Files theirs{office.archivePath(),
                                          office.file(PublishState::fileName())};
    QCOMPARE(sync().created, 2);
    const PublishReport second = syncFrom(theirs);
    QCOMPARE(second.created, 3);
    QCOMPARE(second.taken, 2);
    QCOMPARE(sync().taken, 3);
    for (int round = 0; round < 2; ++round) {
        for (const CalendarPublisher::Files& each : {files(), theirs}) {
            const PublishReport quiet = syncFrom(each);
            QVERIFY2(quiet.complete(), qPrintable(quiet.text()));
            QCOMPARE(quiet.taken + quiet.sent(), 0);
        }
    }
    // Five events, each once; five cards in each archive.
    QCOMPARE(m_radicale->storedNames().size(), 5);
    QCOMPARE(cardsIn(files().archive).size(), 5);
    QCOMPARE(cardsIn(theirs.archive).size(), 5);
    QVERIFY(withReason(cardsIn(files().archive), QStringLiteral("Assemblea")));
    QVERIFY(withReason(cardsIn(theirs.archive), QStringLiteral("Dentista")));
}

void TestCalDavSync::aSeriesGainsTheOccurrencesThatEnterTheWindow()
{
    QVERIFY2(startServer(QStringLiteral("radicale")), "radicale did not start");
    const QDateTime start = Clock::now();
    Clock::setNowForTesting(start);
    m_folder->writeArchive({});
    put(QStringLiteral("settimanale.ics"),
        calendarOf(vevent(QStringLiteral("settimanale@telefono"),
                          "DTSTART;VALUE=DATE:" + icalDay(start.date()).toUtf8(),
                          QStringLiteral("Riunione di reparto"), "RRULE:FREQ=WEEKLY\r\n")));
    const int weeks = sync().taken;
    QVERIFY(weeks >= 52);
    // A week later one more week enters the twelve months; the past one keeps its card.
    Clock::setNowForTesting(start.addDays(7));
    const PublishReport later = sync();
    QVERIFY2(later.complete(), qPrintable(later.text()));
    QCOMPARE(later.taken, 1);
    QCOMPARE(cardsIn(files().archive).size(), weeks + 1);
    QCOMPARE(sync().taken, 0);
}

void TestCalDavSync::aFloodingSeriesComesInPartAndIsNamed()
{
    QVERIFY2(startServer(QStringLiteral("radicale")), "radicale did not start");
    Clock::setNowForTesting(QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    m_folder->writeArchive({});
    // A card a minute for ever; a series libical would look for up to the year 20000; a zone
    // of a few bytes that changes every hour since 1601; and an appointment of its own.
    put(QStringLiteral("promemoria.ics"),
        calendarOf(vevent(QStringLiteral("promemoria@telefono"),
                          "DTSTART;TZID=Europe/Rome:20270105T080000", QStringLiteral("Promemoria"),
                          "RRULE:FREQ=MINUTELY\r\n")));
    put(QStringLiteral("mai.ics"),
        calendarOf(vevent(QStringLiteral("mai@telefono"), "DTSTART;VALUE=DATE:20270106",
                          QStringLiteral("Mai"), "RRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6\r\n")));
    put(QStringLiteral("fuso.ics"),
        calendarOf("BEGIN:VTIMEZONE\r\nTZID:Ora di casa\r\nBEGIN:STANDARD\r\n"
                   "DTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                   "RRULE:FREQ=HOURLY\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
                   vevent(QStringLiteral("fuso@telefono"),
                          "DTSTART;TZID=Ora di casa:20270107T100000", QStringLiteral("Fuso"))));
    put(QStringLiteral("cena.ics"),
        calendarOf(vevent(QStringLiteral("cena@telefono"), "DTSTART;VALUE=DATE:20270108",
                          QStringLiteral("Cena"))));
    const PublishReport report = sync();
    QVERIFY2(report.complete(), qPrintable(report.text()));
    QCOMPARE(report.taken, SeriesExpansion::MostCards + 1);
    QCOMPARE(report.text(),
             QStringLiteral(u"Sincronizzazione completata.\n\nArrivati dal calendario: 1001\n"
                            u"Inviati al calendario: 0\nTagliati alla lunghezza del campo: 0\n"
                            u"Con caratteri che l'archivio non pu\u00F2 contenere: 0\n"
                            u"In conflitto: 0\nNon riusciti: 0\nSerie prese solo in parte (al "
                            u"pi\u00F9 1000 appuntamenti per serie): \u00ABPromemoria\u00BB"));
    const QList<TScheda> cards = cardsIn(files().archive);
    QCOMPARE(cards.size(), SeriesExpansion::MostCards + 1);
    QVERIFY(withReason(cards, QStringLiteral("Cena")));
    QVERIFY(!withReason(cards, QStringLiteral("Mai")));
    QVERIFY(!withReason(cards, QStringLiteral("Fuso")));
    // Nothing more the next time, and nothing goes back.
    const PublishReport again = sync();
    QCOMPARE(again.taken, 0);
    QCOMPARE(again.sent(), 0);
    QCOMPARE(cardsIn(files().archive).size(), SeriesExpansion::MostCards + 1);
}

void TestCalDavSync::aDaysMoveFetchesOnlyTheSeries_data()
{
    QTest::addColumn<bool>("olderState");
    QTest::addRow("state that tells the series") << false;
    QTest::addRow("state of a version that did not") << true;
}

// When the twelve months move on, only the objects whose occurrences depend on the window are
// fetched again (a rule, a date list, a changed occurrence without its series), and each gains
// the occurrences that enter it. A state of an older version, which did not tell series apart,
// has every object fetched once on the first move, and only the series after that.
void TestCalDavSync::aDaysMoveFetchesOnlyTheSeries()
{
    QFETCH(bool, olderState);
    m_mock = std::make_unique<MockDavServer>();
    m_calendar = m_mock->calendar();
    const QDateTime start = Clock::now();
    Clock::setNowForTesting(start);
    const QDate today = start.date();
    const QDate beyond = CalendarOccurrences::lastDay(today);
    m_folder->writeArchive({});
    const auto day = [](QDate d) -> QByteArray {
        return "DTSTART;VALUE=DATE:" + icalDay(d).toUtf8();
    };
    m_mock->objects.insert("settimanale.ics",
                           calendarOf(vevent(QStringLiteral("settimanale@telefono"), day(today),
                                             QStringLiteral("Riunione"), "RRULE:FREQ=WEEKLY\r\n")));
    m_mock->objects.insert(
        "date.ics",
        calendarOf(vevent(QStringLiteral("date@telefono"), day(today.addDays(1)),
                          QStringLiteral("Collaudo"),
                          "RDATE;VALUE=DATE:" + icalDay(beyond.addDays(3)).toUtf8() + "\r\n")));
    m_mock->objects.insert(
        "spostata.ics",
        calendarOf(vevent(
            QStringLiteral("invito@collega"), day(beyond.addDays(5)), QStringLiteral("Spostata"),
            "RECURRENCE-ID;VALUE=DATE:" + icalDay(beyond.addDays(4)).toUtf8() + "\r\n")));
    for (const QByteArray n : {"1", "2", "3"})
        m_mock->objects.insert(
            "singolo-" + n + ".ics",
            calendarOf(vevent(QStringLiteral("singolo-%1@telefono").arg(QString::fromLatin1(n)),
                              day(today.addDays(20)), QStringLiteral("Singolo"))));
    const QSet<QByteArray> series = {"settimanale.ics", "date.ics", "spostata.ics"};
    const QSet<QByteArray> all =
        series + QSet<QByteArray>{"singolo-1.ics", "singolo-2.ics", "singolo-3.ics"};
    const PublishReport first = sync();
    QVERIFY2(first.complete(), qPrintable(first.text()));
    QCOMPARE(askedFor(*m_mock), all);
    const int cards = cardsIn(files().archive).size();
    QVERIFY(cards >= 52 + 1 + 3); // a year of weeks, the first date, the three events

    if (olderState)
        QVERIFY(withoutSeriesMarks(files().state));

    // One event changed here goes back, and stays no series.
    const qint64 changed =
        CardLinks::load(files().links())->find({QStringLiteral("singolo-1@telefono"), {}})->card;
    ArchiveFile reader(ArchiveFile::Access::Read, files().archive);
    TScheda here = reader.read(changed);
    here[TScheda::Luogo] = QStringLiteral("Sala grande");
    QCOMPARE(CardStore(files().archive).replace(changed, here, reader.read(changed)),
             CardStore::Outcome::Done);

    // A week on: a week more of the series, its extra date and the changed occurrence enter the
    // window.
    m_mock->requests.clear();
    Clock::setNowForTesting(start.addDays(7));
    const PublishReport moved = sync();
    QVERIFY2(moved.complete(), qPrintable(moved.text()));
    QCOMPARE(askedFor(*m_mock), olderState ? all : series + QSet<QByteArray>{"singolo-1.ics"});
    QCOMPARE(moved.taken, 3);
    QCOMPARE(moved.sent(), 1);
    const QList<TScheda> after = cardsIn(files().archive);
    QCOMPARE(after.size(), cards + 3);
    QVERIFY(withReason(after, QStringLiteral("Spostata")));

    m_mock->requests.clear();
    Clock::setNowForTesting(start.addDays(8));
    const PublishReport nextDay = sync();
    QVERIFY2(nextDay.complete(), qPrintable(nextDay.text()));
    QCOMPARE(askedFor(*m_mock), series);
    // The same day again: nothing is fetched.
    m_mock->requests.clear();
    QCOMPARE(sync().taken, 0);
    QVERIFY(askedFor(*m_mock).isEmpty());
    QCOMPARE(cardsIn(files().archive).size(), cards + 3 + nextDay.taken);
}

void TestCalDavSync::aRunCutShortWritesNoCardAndFinishesLater()
{
    // A server whose answer to the fetch of the objects breaks off.
    m_mock = std::make_unique<MockDavServer>();
    m_calendar = m_mock->calendar();
    m_folder->writeArchive({});
    const QByteArray archiveBefore = m_folder->archiveBytes();
    const QByteArray day = icalDay(Clock::today().addDays(2)).toUtf8();
    for (int i = 1; i <= 3; ++i)
        m_mock->objects.insert(
            "evento-" + QByteArray::number(i) + ".ics",
            calendarOf(vevent(QStringLiteral("evento-%1@altro").arg(i), "DTSTART;VALUE=DATE:" + day,
                              QStringLiteral("Evento %1").arg(i))));
    bool cut = true;
    m_mock->setScript(
        [&](const MockDavServer::Request& request) -> std::optional<MockDavServer::Response> {
            if (request.method != "REPORT")
                return std::nullopt;
            if (request.body.contains("sync-collection"))
                return MockDavServer::Response{405, {}, {}};
            if (!cut)
                return std::nullopt;
            MockDavServer::Response response;
            response.status = 207;
            response.body = QByteArray(4000, ' ');
            response.delivery = MockDavServer::Response::Delivery::Cut;
            return response;
        });
    const PublishReport stopped = sync();
    QVERIFY(!stopped.complete());
    QCOMPARE(m_folder->archiveBytes(), archiveBefore);
    QVERIFY(PublishState::load(m_calendar, files().state).pending);

    cut = false;
    const PublishReport later = sync();
    QVERIFY2(later.complete(), qPrintable(later.text()));
    QCOMPARE(later.taken, 3);
    QCOMPARE(cardsIn(files().archive).size(), 3);
    QCOMPARE(sync().taken, 0);
}

QTEST_GUILESS_MAIN(TestCalDavSync)
#include "tst_caldavsync.moc"
