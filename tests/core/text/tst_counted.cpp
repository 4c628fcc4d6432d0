#include "core/text/Counted.h"

#include <QTest>

Q_DECLARE_METATYPE(Counted::Noun)

// A count and its noun in agreement, the article as the noun's first letters want it.
class TestCounted : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
};

void TestCounted::counts_data()
{
    using Counted::Gender;
    QTest::addColumn<Counted::Noun>("noun");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("digits");

    const Counted::Noun scheda = Counted::scheda();
    const Counted::Noun appuntamento = Counted::appuntamento();
    QTest::addRow("no card") << scheda << qint64(0) << QStringLiteral("nessuna scheda")
                             << QStringLiteral("0 schede");
    QTest::addRow("one card") << scheda << qint64(1) << QStringLiteral("una scheda")
                              << QStringLiteral("1 scheda");
    QTest::addRow("two cards") << scheda << qint64(2) << QStringLiteral("2 schede")
                               << QStringLiteral("2 schede");
    QTest::addRow("no appointment")
        << appuntamento << qint64(0) << QStringLiteral("nessun appuntamento")
        << QStringLiteral("0 appuntamenti");
    QTest::addRow("one appointment")
        << appuntamento << qint64(1) << QStringLiteral("un appuntamento")
        << QStringLiteral("1 appuntamento");
    QTest::addRow("a million appointments")
        << appuntamento << qint64(1000000) << QStringLiteral("1000000 appuntamenti")
        << QStringLiteral("1000000 appuntamenti");

    // The article before the noun's first letters.
    const Counted::Noun agenda{QStringLiteral("agenda"), QStringLiteral("agende"),
                               Gender::Feminine};
    const Counted::Noun scontrino{QStringLiteral("scontrino"), QStringLiteral("scontrini"),
                                  Gender::Masculine};
    const Counted::Noun zaino{QStringLiteral("zaino"), QStringLiteral("zaini"), Gender::Masculine};
    const Counted::Noun socio{QStringLiteral("socio"), QStringLiteral("soci"), Gender::Masculine};
    const Counted::Noun psicologo{QStringLiteral("psicologo"), QStringLiteral("psicologi"),
                                  Gender::Masculine};
    QTest::addRow("feminine before a vowel")
        << agenda << qint64(1) << QStringLiteral("un'agenda") << QStringLiteral("1 agenda");
    QTest::addRow("none, feminine before a vowel")
        << agenda << qint64(0) << QStringLiteral("nessun'agenda") << QStringLiteral("0 agende");
    QTest::addRow("s and a consonant") << scontrino << qint64(1) << QStringLiteral("uno scontrino")
                                       << QStringLiteral("1 scontrino");
    QTest::addRow("none, s and a consonant")
        << scontrino << qint64(0) << QStringLiteral("nessuno scontrino")
        << QStringLiteral("0 scontrini");
    QTest::addRow("z") << zaino << qint64(1) << QStringLiteral("uno zaino")
                       << QStringLiteral("1 zaino");
    QTest::addRow("s and a vowel")
        << socio << qint64(1) << QStringLiteral("un socio") << QStringLiteral("1 socio");
    QTest::addRow("ps") << psicologo << qint64(0) << QStringLiteral("nessuno psicologo")
                        << QStringLiteral("0 psicologi");
}

void TestCounted::counts()
{
    QFETCH(Counted::Noun, noun);
    QFETCH(qint64, count);
    QFETCH(QString, words);
    QFETCH(QString, digits);
    QCOMPARE(Counted::words(count, noun), words);
    QCOMPARE(Counted::digits(count, noun), digits);
}

QTEST_APPLESS_MAIN(TestCounted)
#include "tst_counted.moc"
