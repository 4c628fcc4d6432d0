#include "core/card/CardRules.h"
#include "tests/support/ArchiveFixture.h"

#include <QTest>

Q_DECLARE_METATYPE(TScheda)

// What a card must hold and how it is stored, as every maker of cards applies it.
class TestCardRules : public QObject
{
    Q_OBJECT

private slots:
    void firstMissing_data();
    void firstMissing();
    void defaultsForCardsFromOutside_data();
    void defaultsForCardsFromOutside();
    void theTickOnACardAndOnItsRecord_data();
    void theTickOnACardAndOnItsRecord();
    void normalised_data();
    void normalised();
    void capacitiesAreTheArchives();
    void fitted_data();
    void fitted();
};

namespace {

TScheda complete()
{
    return appointment(QStringLiteral("28/12/2026"), QStringLiteral("10:30"), QStringLiteral("3"),
                       QStringLiteral("Controllo"));
}

} // namespace

void TestCardRules::firstMissing_data()
{
    QTest::addColumn<QList<int>>("emptied");
    QTest::addColumn<int>("missing");   // -1: none
    QTest::addColumn<QString>("empty"); // what the emptied fields hold
    const QString blanks = QStringLiteral(" \t ");
    QTest::addRow("complete") << QList<int>{} << -1 << blanks;
    QTest::addRow("date") << QList<int>{TScheda::Data} << int(TScheda::Data) << blanks;
    QTest::addRow("notice") << QList<int>{TScheda::Avviso} << int(TScheda::Avviso) << blanks;
    QTest::addRow("type") << QList<int>{TScheda::Tipologia} << int(TScheda::Tipologia) << blanks;
    QTest::addRow("reason") << QList<int>{TScheda::Causale} << int(TScheda::Causale) << blanks;
    QTest::addRow("date and reason: the date first")
        << QList<int>{TScheda::Causale, TScheda::Data} << int(TScheda::Data) << blanks;
    QTest::addRow("type and reason: the type first")
        << QList<int>{TScheda::Causale, TScheda::Tipologia} << int(TScheda::Tipologia) << blanks;
    QTest::addRow("details are not required") << QList<int>{TScheda::Dettagli} << -1 << blanks;
    // The archive holds a control character as a blank: such a field is stored empty.
    QTest::addRow("a reason of control characters")
        << QList<int>{TScheda::Causale} << int(TScheda::Causale)
        << QStringLiteral(u"\u007F \u0085\u009F");
    QTest::addRow("a non-breaking space is a character")
        << QList<int>{TScheda::Causale} << -1 << QStringLiteral(u"\u00A0");
}

void TestCardRules::firstMissing()
{
    QFETCH(QList<int>, emptied);
    QFETCH(int, missing);
    QFETCH(QString, empty);
    TScheda card = complete();
    for (int field : emptied)
        card[TScheda::Field(field)] = empty;
    const auto found = CardRules::firstMissing(card);
    QCOMPARE(found ? int(found->field) : -1, missing);
    if (found)
        QVERIFY(found->warning.startsWith(u"Attenzione: per salvare la scheda \u00E8 necessario"));
    // The same field is missing from the card as the archive would store it.
    const auto stored = CardRules::firstMissing(CardRules::normalised(card));
    QCOMPARE(stored ? int(stored->field) : -1, missing);
    if (stored)
        QVERIFY(CardRules::normalised(card)[stored->field].isEmpty());
}

// A card from a calendar or an imported file gets a notice, a type and a reason where its
// source has none; never a date.
void TestCardRules::defaultsForCardsFromOutside_data()
{
    QTest::addColumn<int>("emptied");
    QTest::addColumn<QString>("empty"); // what the source gave for it
    QTest::addColumn<QString>("filled");
    QTest::addRow("notice") << int(TScheda::Avviso) << QString() << QStringLiteral("0");
    QTest::addRow("type") << int(TScheda::Tipologia) << QString() << QStringLiteral("Calendario");
    QTest::addRow("reason") << int(TScheda::Causale) << QString() << QStringLiteral("Appuntamento");
    QTest::addRow("a reason of blanks and control characters")
        << int(TScheda::Causale) << QStringLiteral(" \x7F ") << QStringLiteral("Appuntamento");
    QTest::addRow("no date") << int(TScheda::Data) << QString() << QString();
    QTest::addRow("details stay empty") << int(TScheda::Dettagli) << QString() << QString();
}

void TestCardRules::defaultsForCardsFromOutside()
{
    QFETCH(int, emptied);
    QFETCH(QString, empty);
    QFETCH(QString, filled);
    const auto field = TScheda::Field(emptied);
    TScheda card = complete();
    card[field] = empty;
    TScheda expected = complete();
    expected[field] = filled;
    QCOMPARE(CardRules::withDefaults(card), expected);
    // Only a card without a date is left for its maker to leave out.
    QCOMPARE(CardRules::firstMissing(CardRules::withDefaults(card)).has_value(),
             field == TScheda::Data);
    QCOMPARE(CardRules::withDefaults(complete()), complete());
}

// The tick reads the same on a card and on the record stored for it; only "Sì" and "No" say
// anything.
void TestCardRules::theTickOnACardAndOnItsRecord_data()
{
    QTest::addColumn<QString>("tick");
    QTest::addColumn<bool>("fulfilled");
    QTest::addColumn<bool>("notFulfilled");
    QTest::addRow("Si") << TScheda::fulfilled() << true << false;
    QTest::addRow("No") << TScheda::notFulfilled() << false << true;
    QTest::addRow("Si between blanks") << QStringLiteral(u" S\u00EC\t") << true << false;
    QTest::addRow("lower case") << QStringLiteral(u"s\u00EC") << false << false;
    QTest::addRow("Si without its accent") << QStringLiteral("Si") << false << false;
    QTest::addRow("empty") << QString() << false << false;
}

void TestCardRules::theTickOnACardAndOnItsRecord()
{
    QFETCH(QString, tick);
    QFETCH(bool, fulfilled);
    QFETCH(bool, notFulfilled);
    TScheda card = complete();
    card[TScheda::Ottemperata] = tick;
    const QByteArray record = card.encode();
    QCOMPARE(CardRules::isFulfilled(card), fulfilled);
    QCOMPARE(CardRules::isFulfilled(RecordView(record)), fulfilled);
    QCOMPARE(CardRules::isNotFulfilled(card), notFulfilled);
    QCOMPARE(CardRules::isNotFulfilled(RecordView(record)), notFulfilled);
    QCOMPARE(CardRules::storedTick(card),
             fulfilled ? TScheda::fulfilled() : TScheda::notFulfilled());
}

void TestCardRules::normalised_data()
{
    QTest::addColumn<TScheda>("card");
    QTest::addColumn<TScheda>("stored");

    TScheda stored = complete();
    QTest::addRow("as saved already") << complete() << stored;

    TScheda card = complete();
    card[TScheda::Importo] = QString();
    QTest::addRow("empty amount") << card << stored;

    card = complete();
    card[TScheda::Ora] = QStringLiteral("99:99");
    QTest::addRow("time composed from hour and minute") << card << stored;

    card = complete();
    card[TScheda::OreApp] = QString();
    stored = complete();
    stored[TScheda::OreApp] = QString();
    stored[TScheda::Ora] = QStringLiteral(":30");
    QTest::addRow("an empty hour stays empty") << card << stored;

    card = complete();
    card[TScheda::Ottemperata] = QStringLiteral("forse");
    QTest::addRow("a tick neither Si nor No is No") << card << complete();

    card = complete();
    card[TScheda::Causale] = QStringLiteral("  Controllo\tannuale\n");
    stored = complete();
    stored[TScheda::Causale] = QStringLiteral("Controllo annuale");
    QTest::addRow("control characters and blanks") << card << stored;

    card = complete();
    card[TScheda::Tipologia] = QString(60, u'x');
    stored = complete();
    stored[TScheda::Tipologia] = QString(50, u'x');
    QTest::addRow("cut to the field") << card << stored;
}

void TestCardRules::normalised()
{
    QFETCH(TScheda, card);
    QFETCH(TScheda, stored);
    QCOMPARE(CardRules::normalised(card), stored);
    QCOMPARE(CardRules::normalised(stored), stored);
}

void TestCardRules::capacitiesAreTheArchives()
{
    QCOMPARE(CardRules::capacity(TScheda::Data), 10);
    QCOMPARE(CardRules::capacity(TScheda::Avviso), 3);
    QCOMPARE(CardRules::capacity(TScheda::Causale), 250);
    QCOMPARE(CardRules::capacity(TScheda::Importo), 15);
    QCOMPARE(CardRules::mostNoticeDays(), 999);
}

// The one rule by which the editor, an import and the calendar fit a text to a field (Tipologia
// holds 50 characters).
void TestCardRules::fitted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("lost");
    const QString a49 = QString(49, u'a');
    QTest::addRow("short") << QStringLiteral("Visita") << QStringLiteral("Visita") << false
                           << false;
    QTest::addRow("exactly full") << QString(50, u'a') << QString(50, u'a') << false << false;
    QTest::addRow("one more") << QString(51, u'a') << QString(50, u'a') << true << false;
    QTest::addRow("accents count once")
        << QString(50, u'\u00E8') << QString(50, u'\u00E8') << false << false;
    QTest::addRow("a cut at a blank leaves no blank at the end")
        << a49 + QStringLiteral(" b") << a49 << true << false;
    QTest::addRow("blanks and control characters at the ends go")
        << QStringLiteral(" \tVisita\r\n") << QStringLiteral("Visita") << false << false;
    QTest::addRow("a line break inside is a blank")
        << QStringLiteral("Visita\ncontrollo") << QStringLiteral("Visita controllo") << false
        << false;
    QTest::addRow("a combining accent is composed")
        << QStringLiteral(u"Nicolo\u0300") << QStringLiteral(u"Nicol\u00F2") << false << false;
    QTest::addRow("composed, the text fits") << QString(49, u'a') + QStringLiteral(u"e\u0301")
                                             << a49 + QStringLiteral(u"\u00E9") << false << false;
    QTest::addRow("the euro sign is in the code page")
        << QStringLiteral(u"\u20AC 5") << QStringLiteral(u"\u20AC 5") << false << false;
    QTest::addRow("an emoji is one '?'")
        << QStringLiteral(u"Festa \U0001F389") << QStringLiteral("Festa ?") << false << true;
    QTest::addRow("CJK") << QStringLiteral(u"\u6771\u4EAC \u00ABok\u00BB")
                         << QStringLiteral(u"?? \u00ABok\u00BB") << false << true;
    QTest::addRow("an accent the code page lacks")
        << QStringLiteral(u"q\u0301") << QStringLiteral("q?") << false << true;
    QTest::addRow("a question mark of the text's own is no loss")
        << QStringLiteral("Chi viene?") << QStringLiteral("Chi viene?") << false << false;
    QTest::addRow("an emoji at the limit counts once")
        << a49 + QStringLiteral(u"\U0001F389") << a49 + u'?' << false << true;
    QTest::addRow("an emoji past the limit is cut, not lost")
        << QString(50, u'a') + QStringLiteral(u"\U0001F389") << QString(50, u'a') << true << false;
}

void TestCardRules::fitted()
{
    QFETCH(QString, text);
    QFETCH(QString, fitted);
    QFETCH(bool, cut);
    QFETCH(bool, lost);
    CardRules::Fit fit{!cut, !lost};
    QCOMPARE(CardRules::fitted(TScheda::Tipologia, text, &fit), fitted);
    QCOMPARE(fit.cut, cut);
    QCOMPARE(fit.lost, lost);
    // What the archive's record gives back once the text is stored.
    TScheda card;
    card[TScheda::Tipologia] = text;
    QCOMPARE(TScheda::decode(card.encode())[TScheda::Tipologia], fitted);
}

QTEST_GUILESS_MAIN(TestCardRules)
#include "tst_cardrules.moc"
