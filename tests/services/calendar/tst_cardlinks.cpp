#include "core/archive/ArchiveFile.h"
#include "services/calendar/CardLinks.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Which card came from which calendar appointment, kept across runs: written only with the
// archive, never lost to another copy's write, and never read as "no links" when the file is
// damaged.
class TestCardLinks : public QObject
{
    Q_OBJECT

private slots:
    void keptAcrossRuns();
    void oneAppointmentToACard();
    void twoCopiesKeepEachOthersLinks();
    void aFileOfEarlierVersionsReads();
    void aDamagedFileIsNeverNoLinks_data();
    void aDamagedFileIsNeverNoLinks();
};

namespace {

const OccurrenceKey Phone{QStringLiteral("abc@telefono"), QString()};
const OccurrenceKey Series{QStringLiteral("serie@telefono"), QStringLiteral("20270105T090000Z")};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("the test's file cannot be written");
}

// Two links written as the program writes them, beside an archive of one card.
CardLinks writtenLinks(const TestFolder& folder)
{
    folder.writeArchive({appointment(QStringLiteral("28/12/2026"), QStringLiteral("10:30"),
                                     QStringLiteral("1"), QStringLiteral("Dal telefono"))});
    return CardLinks::write(
        folder.archivePath(), CardLinks::defaultPath(),
        {{Phone, CardLinks::Link{7, "d7"}}, {Series, CardLinks::Link{8, "d8"}}});
}

} // namespace

void TestCardLinks::keptAcrossRuns()
{
    TestFolder folder;
    QVERIFY(CardLinks::load()->all().isEmpty()); // nothing linked yet: no file, no links
    const CardLinks written = writtenLinks(folder);
    QCOMPARE(written.all().size(), 2);

    const std::optional<CardLinks> again = CardLinks::load();
    QVERIFY(again);
    QCOMPARE(again->all(), written.all());
    QCOMPARE(again->find(Phone)->card, 7);
    QCOMPARE(again->keyOf(8)->recurrenceId, QStringLiteral("20270105T090000Z"));
    QVERIFY(!again->find({Series.uid, QString()}));
    // The copy beside it is the same file; the archive is untouched.
    QCOMPARE(contentsOf(CardLinks::copyOf(CardLinks::defaultPath())),
             contentsOf(CardLinks::defaultPath()));
    QCOMPARE(contentsOf(CardLinks::defaultPath()), again->bytes());
    QCOMPARE(folder.archiveBytes().size(), TScheda::RecordSize);
    QCOMPARE(
        QDir(folder.path()).entryList(QDir::Files),
        QStringList({ArchiveFile::fileName(), QStringLiteral("Calendario_collegamenti.copia.json"),
                     CardLinks::fileName()}));
}

void TestCardLinks::oneAppointmentToACard()
{
    CardLinks links;
    links.link({QStringLiteral("a"), QString()}, {3, "1"});
    links.link({QStringLiteral("b"), QString()}, {3, "2"}); // card 3 now comes from b
    QVERIFY(!links.find({QStringLiteral("a"), QString()}));
    QCOMPARE(links.keyOf(3)->uid, QStringLiteral("b"));
    links.unlink({QStringLiteral("b"), QString()});
    QVERIFY(!links.keyOf(3));
    QVERIFY(links.all().isEmpty());
}

// Each copy read the links before the other wrote: what it writes is made on the links as they
// are on disk by then.
void TestCardLinks::twoCopiesKeepEachOthersLinks()
{
    TestFolder folder;
    writtenLinks(folder);
    CardLinks first = *CardLinks::load();
    CardLinks second = *CardLinks::load();
    first.link({QStringLiteral("primo@telefono"), QString()}, {9, "d9"});
    second.unlink(Phone);
    second.link({QStringLiteral("secondo@telefono"), QString()}, {10, "d10"});
    CardLinks::write(folder.archivePath(), CardLinks::defaultPath(), first.changes());
    CardLinks::write(folder.archivePath(), CardLinks::defaultPath(), second.changes());

    const CardLinks now = *CardLinks::load();
    QCOMPARE(now.all().size(), 3);
    QVERIFY(!now.find(Phone));
    QCOMPARE(now.find(Series)->card, 8);
    QCOMPARE(now.find({QStringLiteral("primo@telefono"), QString()})->card, 9);
    QCOMPARE(now.find({QStringLiteral("secondo@telefono"), QString()})->card, 10);
}

void TestCardLinks::aFileOfEarlierVersionsReads()
{
    TestFolder folder;
    writeFile(CardLinks::defaultPath(),
              "{\"collegamenti\":[{\"impronta\":\"d7\",\"occorrenza\":\"\",\"scheda\":7,"
              "\"uid\":\"abc@telefono\"}]}");
    const std::optional<CardLinks> links = CardLinks::load();
    QVERIFY(links);
    QCOMPARE(links->find(Phone), std::optional(CardLinks::Link{7, "d7"}));
}

void TestCardLinks::aDamagedFileIsNeverNoLinks_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<bool>("copyLeft"); // the copy beside it reads

    const QByteArray half = QByteArrayLiteral("{\"collegamenti\":[{\"impronta\":\"d7\",\"occo");
    const QByteArray otherLinks = QByteArrayLiteral(
        "{\"collegamenti\":[{\"impronta\":\"d7\",\"occorrenza\":\"\",\"scheda\":99,\"uid\":"
        "\"abc@telefono\"}],\"verifica\":\"0000\"}");
    for (const bool copy : {true, false}) {
        const char* with = copy ? "the copy read" : "no copy";
        QTest::addRow("cut short, %s", with) << half << copy;
        QTest::addRow("empty, %s", with) << QByteArray() << copy;
        QTest::addRow("garbage, %s", with) << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << copy;
        QTest::addRow("64 MB of [, %s", with) << QByteArray(64 * 1024 * 1024, '[') << copy;
        QTest::addRow("a card changed, %s", with) << otherLinks << copy;
        QTest::addRow("no links in it, %s", with) << QByteArray("{}") << copy;
    }
}

void TestCardLinks::aDamagedFileIsNeverNoLinks()
{
    QFETCH(QByteArray, damaged);
    QFETCH(bool, copyLeft);
    TestFolder folder;
    const CardLinks written = writtenLinks(folder);
    writeFile(CardLinks::defaultPath(), damaged);
    if (!copyLeft)
        QVERIFY(QFile::remove(CardLinks::copyOf(CardLinks::defaultPath())));

    const std::optional<CardLinks> links = CardLinks::load();
    if (copyLeft) {
        QVERIFY(links);
        QCOMPARE(links->all(), written.all());
    } else {
        QVERIFY(!links);
        // And no write of cards goes on from it.
        QVERIFY_THROWS_EXCEPTION(
            CardLinks::Unreadable,
            CardLinks::write(folder.archivePath(), CardLinks::defaultPath(), written.changes()));
        QCOMPARE(contentsOf(CardLinks::defaultPath()), damaged);
    }
    QCOMPARE(CardLinks::unreadableText(CardLinks::defaultPath()),
             QStringLiteral(u"Il file dei collegamenti con il calendario "
                            u"(Calendario_collegamenti.json) è danneggiato e non può essere "
                            u"letto"));
}

QTEST_GUILESS_MAIN(TestCardLinks)
#include "tst_cardlinks.moc"
