#include "core/export/PeriodTitle.h"

#include <QTest>

// What the day and month grids say of the day or month they show, in Italian whatever the
// system's language.
class TestPeriodTitle : public QObject
{
    Q_OBJECT

private slots:
    void titles_data();
    void titles();
    void monthNames();
};

void TestPeriodTitle::titles_data()
{
    QTest::addColumn<ExportScreen>("screen");
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("nothing");
    QTest::addRow("a day") << ExportScreen::Day << QDate(2026, 12, 28)
                           << QStringLiteral("Appuntamenti del giorno 28/12/2026")
                           << QStringLiteral("Nessun appuntamento in questo giorno.");
    QTest::addRow("a day of one digit") << ExportScreen::Day << QDate(2027, 3, 5)
                                        << QStringLiteral("Appuntamenti del giorno 05/03/2027")
                                        << QStringLiteral("Nessun appuntamento in questo giorno.");
    QTest::addRow("a month") << ExportScreen::Month << QDate(2026, 12, 28)
                             << QStringLiteral("Appuntamenti del mese di dicembre 2026")
                             << QStringLiteral("Nessun appuntamento in questo mese.");
    QTest::addRow("the longest month") << ExportScreen::Month << QDate(2026, 9, 1)
                                       << QStringLiteral("Appuntamenti del mese di settembre 2026")
                                       << QStringLiteral("Nessun appuntamento in questo mese.");
    QTest::addRow("the imminent grid")
        << ExportScreen::Imminent << QDate(2026, 12, 28) << QString() << QString();
    QTest::addRow("the whole archive")
        << ExportScreen::Archive << QDate() << QString() << QString();
}

void TestPeriodTitle::titles()
{
    QFETCH(ExportScreen, screen);
    QFETCH(QDate, chosen);
    QFETCH(QString, banner);
    QFETCH(QString, nothing);
    QCOMPARE(PeriodTitle::banner(screen, chosen), banner);
    QCOMPARE(PeriodTitle::nothingShown(screen), nothing);
}

void TestPeriodTitle::monthNames()
{
    QStringList names;
    for (int month = 0; month <= 13; ++month)
        names << PeriodTitle::monthName(month);
    QCOMPARE(
        names,
        QStringList({QString(), QStringLiteral("gennaio"), QStringLiteral("febbraio"),
                     QStringLiteral("marzo"), QStringLiteral("aprile"), QStringLiteral("maggio"),
                     QStringLiteral("giugno"), QStringLiteral("luglio"), QStringLiteral("agosto"),
                     QStringLiteral("settembre"), QStringLiteral("ottobre"),
                     QStringLiteral("novembre"), QStringLiteral("dicembre"), QString()}));
}

QTEST_APPLESS_MAIN(TestPeriodTitle)
#include "tst_periodtitle.moc"
