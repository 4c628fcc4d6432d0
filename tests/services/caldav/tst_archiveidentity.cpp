#include "services/caldav/CalendarSettings.h"
#include "services/calendar/ArchiveIdentity.h"
#include "services/calendar/CardUid.h"
#include "tests/support/ArchiveFixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

// The archive's identifier, kept beside the calendar settings, and the UIDs that carry it.
class TestArchiveIdentity final : public QObject
{
    Q_OBJECT

private slots:
    void madeOnceAndKept()
    {
        TestFolder folder;
        const QString path = folder.file(CalendarSettings::fileName());
        const QString id = ArchiveIdentity::id(path);
        QVERIFY2(ArchiveIdentity::isValid(id), qPrintable(id));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Calendario/Archivio").toString(), id);
        QCOMPARE(ArchiveIdentity::id(path), id);

        // The settings window saving its own keys leaves it be.
        const CalendarSettings settings{QUrl(QStringLiteral("https://server.example/cal/")),
                                        QStringLiteral("anna"), true};
        QVERIFY(settings.save(path));
        QCOMPARE(ArchiveIdentity::id(path), id);
        QCOMPARE(CalendarSettings::load(path), settings);

        // A copied folder is the same archive; another folder another one.
        TestFolder copy;
        const QString copied = copy.file(CalendarSettings::fileName());
        QVERIFY(QFile::copy(path, copied));
        QCOMPARE(ArchiveIdentity::id(copied), id);
        TestFolder other;
        const QString otherId = ArchiveIdentity::id(other.file(CalendarSettings::fileName()));
        QVERIFY(ArchiveIdentity::isValid(otherId));
        QVERIFY(otherId != id);
    }

    void aValueThatIsNoIdentifierIsReplaced()
    {
        TestFolder folder;
        const QString path = folder.file(CalendarSettings::fileName());
        QSettings(path, QSettings::IniFormat)
            .setValue("Calendario/Archivio", QStringLiteral("../../etc"));
        const QString id = ArchiveIdentity::id(path);
        QVERIFY(ArchiveIdentity::isValid(id));
        QCOMPARE(ArchiveIdentity::id(path), id);
    }

    void noneWhereItCannotBeKept()
    {
        TestFolder folder;
        const QString path = folder.file(CalendarSettings::fileName());
        QVERIFY(QDir().mkpath(path)); // a folder where the file goes
        QCOMPARE(ArchiveIdentity::id(path), QString());
    }

    void validForms_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::addRow("twelve hex digits") << QStringLiteral("0123456789ab") << true;
        QTest::addRow("upper case") << QStringLiteral("0123456789AB") << false;
        QTest::addRow("eleven") << QStringLiteral("0123456789a") << false;
        QTest::addRow("not hex") << QStringLiteral("0123456789ag") << false;
        QTest::addRow("empty") << QString() << false;
    }
    void validForms()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(ArchiveIdentity::isValid(id), valid);
    }

    void uidsOfThisArchive_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<qint64>("number"); // 0: not one of ours

        QTest::addRow("new form") << QStringLiteral("orbelia-0123456789ab-scheda-7") << qint64(7);
        QTest::addRow("old form") << QStringLiteral("orbelia-scheda-1265") << qint64(1265);
        QTest::addRow("another archive's")
            << QStringLiteral("orbelia-ba9876543210-scheda-7") << qint64(0);
        QTest::addRow("another program's") << QStringLiteral("7f3c2a10@esempio") << qint64(0);
        QTest::addRow("leading zero") << QStringLiteral("orbelia-scheda-07") << qint64(0);
        QTest::addRow("zero") << QStringLiteral("orbelia-0123456789ab-scheda-0") << qint64(0);
        QTest::addRow("no number") << QStringLiteral("orbelia-scheda-") << qint64(0);
        QTest::addRow("sign") << QStringLiteral("orbelia-scheda-+7") << qint64(0);
        QTest::addRow("more after") << QStringLiteral("orbelia-scheda-7.ics") << qint64(0);
        QTest::addRow("other digits") << QStringLiteral(u"orbelia-scheda-\u0667") << qint64(0);
        QTest::addRow("beyond 64 bits")
            << QStringLiteral("orbelia-scheda-99999999999999999999") << qint64(0);
        QTest::addRow("largest") << QStringLiteral("orbelia-scheda-999999999999999999")
                                 << qint64(999999999999999999);
        QTest::addRow("id without its dash")
            << QStringLiteral("orbelia-0123456789abscheda-7") << qint64(0);
    }
    void uidsOfThisArchive()
    {
        QFETCH(QString, uid);
        QFETCH(qint64, number);
        const auto found = CardUid::cardNumber(uid, QStringLiteral("0123456789ab"));
        QCOMPARE(found.value_or(0), number);
        QCOMPARE(found.has_value(), number != 0);
    }

    void uidsAsWritten()
    {
        QCOMPARE(CardUid::of(QStringLiteral("0123456789ab"), 42),
                 QStringLiteral("orbelia-0123456789ab-scheda-42"));
        QCOMPARE(CardUid::oldForm(42), QStringLiteral("orbelia-scheda-42"));
        for (const qint64 n : {qint64(1), qint64(1265), qint64(999999999999999999)})
            QCOMPARE(CardUid::cardNumber(CardUid::of(QStringLiteral("0123456789ab"), n),
                                         QStringLiteral("0123456789ab")),
                     n);
    }
};

QTEST_GUILESS_MAIN(TestArchiveIdentity)
#include "tst_archiveidentity.moc"
