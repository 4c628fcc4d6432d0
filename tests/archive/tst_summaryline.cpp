#include "core/lists/SummaryLine.h"
#include "core/text/Windows1252.h"
#include "tests/support/ArchiveFixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// The texts in the order listOrder() gives.
std::vector<QString> inListOrder(const std::vector<QString>& texts)
{
    const std::vector<QStringView> views(texts.begin(), texts.end());
    std::vector<QString> sorted;
    for (const std::size_t index : listOrder(views))
        sorted.push_back(texts[index]);
    return sorted;
}

} // namespace

// The list line of a card and the order of sorted lists.
class TestSummaryLine : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void sameLineFromRecordAndCard();
    void fittingCutsAndFills_data();
    void fittingCutsAndFills();
    void order_data();
    void order();
    void sortedListIsNotCalendarOrder();
    void packedSortKeepsTheListOrder();
    void packedSortOfSummaryLines();
    void packedSortOfGeneratedTexts_data();
    void packedSortOfGeneratedTexts();
};

void TestSummaryLine::workedExample()
{
    const TScheda card = makeCard({{TScheda::Data, QStringLiteral("05/03/2025")},
                                   {TScheda::Ora, QStringLiteral("09:30")},
                                   {TScheda::Causale, QStringLiteral("Tagliando auto")},
                                   {TScheda::Contatto, QStringLiteral("Officina")}});
    const QString line = RigaRiepilogo(card);
    QCOMPARE(line.size(), 141);
    QCOMPARE(line.left(6), QStringLiteral("Data: "));
    QCOMPARE(line.mid(6, 10), QStringLiteral("05/03/2025"));
    QCOMPARE(line.mid(16, 7), QStringLiteral("  Ora: "));
    QCOMPARE(line.mid(23, 5), QStringLiteral("09:30"));
    QCOMPARE(line.mid(28, 11), QStringLiteral("  Causale: "));
    QCOMPARE(line.mid(39, 14), QStringLiteral("Tagliando auto"));
    QCOMPARE(line.mid(53, 40), QString(40, u' '));
    QCOMPARE(line.mid(93, 12), QStringLiteral("  Contatto: "));
    QCOMPARE(line.mid(105, 8), QStringLiteral("Officina"));
    QCOMPARE(line.mid(113, 22), QString(22, u' '));
    QCOMPARE(line.mid(135), QStringLiteral(" Cel. "));
}

void TestSummaryLine::sameLineFromRecordAndCard()
{
    const TScheda card = makeCard({{TScheda::Data, QStringLiteral("31/12/2026")},
                                   {TScheda::Ora, QStringLiteral("23:59")},
                                   {TScheda::Causale, QString(80, u'\u00E8')},
                                   {TScheda::Contatto, QStringLiteral(u"Caff\u00E8 \u20AC")},
                                   {TScheda::Cel, QStringLiteral("  333 1234567 ")}});
    const QByteArray record = card.encode();
    const QString fromRecord = RigaRiepilogo(RecordView(record));
    QCOMPARE(fromRecord, RigaRiepilogo(TScheda::decode(record)));
    QCOMPARE(fromRecord, RigaRiepilogo(card));
    QVERIFY(fromRecord.endsWith(QStringLiteral(" Cel. 333 1234567")));
}

void TestSummaryLine::fittingCutsAndFills_data()
{
    QTest::addColumn<QString>("causale");
    QTest::addColumn<QString>("contatto");
    QTest::addColumn<QString>("piece"); // positions 40 to 135

    QTest::addRow("60-character reason shows 54")
        << QString(54, u'a') + QStringLiteral("bcdefg") << QStringLiteral("X")
        << QString(54, u'a') + QStringLiteral("  Contatto: X") + QString(29, u' ');
    QTest::addRow("blanks around do not shift the columns")
        << QStringLiteral("   Visita  ") << QStringLiteral("\tUgo ")
        << QStringLiteral("Visita") + QString(48, u' ') + QStringLiteral("  Contatto: Ugo") +
               QString(27, u' ');
    QTest::addRow("35-character contact shows 30")
        << QStringLiteral("r") << QString(30, u'k') + QStringLiteral("lmnop")
        << QStringLiteral("r") + QString(53, u' ') + QStringLiteral("  Contatto: ") +
               QString(30, u'k');
}

void TestSummaryLine::fittingCutsAndFills()
{
    QFETCH(QString, causale);
    QFETCH(QString, contatto);
    QFETCH(QString, piece);
    const QString line =
        RigaRiepilogo(makeCard({{TScheda::Causale, causale}, {TScheda::Contatto, contatto}}));
    QCOMPARE(line.mid(39, 96), piece);
    QCOMPARE(line.size(), 141);
}

void TestSummaryLine::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::addRow("equal") << QStringLiteral("abc") << QStringLiteral("abc") << 0;
    QTest::addRow("a-z folded to A-Z") << QStringLiteral("abc") << QStringLiteral("ABC") << 0;
    QTest::addRow("prefix first") << QStringLiteral("Data") << QStringLiteral("Data:") << -1;
    QTest::addRow("by character code") << QStringLiteral("B") << QStringLiteral("a") << 1;
    // Letters compare as capitals, so they come before '_' (0x5F).
    QTest::addRow("letters as capitals") << QStringLiteral("a") << QStringLiteral("_") << -1;
    QTest::addRow("accents are not folded")
        << QStringLiteral(u"\u00E8") << QStringLiteral(u"\u00C8") << 1;
}

void TestSummaryLine::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(compareListLines(a, b), expected);
    QCOMPARE(compareListLines(b, a), -expected);
}

void TestSummaryLine::sortedListIsNotCalendarOrder()
{
    QStringList lines = {
        RigaRiepilogo(appointment(QStringLiteral("15/01/2025"), QStringLiteral("10:00"),
                                  QStringLiteral("0"), QStringLiteral("gennaio"))),
        RigaRiepilogo(appointment(QStringLiteral("02/03/2025"), QStringLiteral("10:00"),
                                  QStringLiteral("0"), QStringLiteral("marzo"))),
    };
    std::sort(lines.begin(), lines.end(), listLineLess);
    QVERIFY(lines.front().contains(QStringLiteral("marzo")));
}

// The quick sort of long lists gives exactly the order of the comparison, also for short texts,
// texts equal in their first sixteen characters and characters that sort around the letters.
void TestSummaryLine::packedSortKeepsTheListOrder()
{
    std::vector<QString> lines = {QStringLiteral("Data: 15/01/2025  Ora: 10:00  b"),
                                  QStringLiteral("Data: 15/01/2025  Ora: 10:00  A"),
                                  QStringLiteral("Data: 02/03/2025"),
                                  QStringLiteral("Data: 02/03/202"),
                                  QStringLiteral("data: 02/03/2025 "),
                                  QStringLiteral("Data"),
                                  QStringLiteral(""),
                                  QStringLiteral(u"Data: è"),
                                  QStringLiteral("Data: _"),
                                  QStringLiteral("Data: z"),
                                  QStringView(u"ab\0c", 4).toString(),
                                  QStringLiteral("ab"),
                                  QStringLiteral("Data: 15/01/2025  Ora: 09:59"),
                                  QStringLiteral(u"Data: €")};
    std::vector<QString> expected = lines;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return listLineLess(a, b); });
    lines = inListOrder(lines);
    QCOMPARE(lines, expected);
}

// Summary lines share their labels, so the sort packs the characters between them: many lines
// with the same date, time and beginning of the reason still come out in the comparison's order.
void TestSummaryLine::packedSortOfSummaryLines()
{
    const QStringList reasons = {QStringLiteral("Visita"),       QStringLiteral("visita medica"),
                                 QStringLiteral("Visita_"),      QStringLiteral("VISITA MEDICA"),
                                 QStringLiteral(u"Visit\u00E0"), QStringLiteral("Vis")};
    std::vector<QString> lines;
    for (int i = 0; i < 600; ++i) {
        TScheda card = appointment(QStringLiteral("%1/0%2/2025").arg(10 + i % 3).arg(1 + i % 2),
                                   QStringLiteral("09:%1").arg(i % 2 ? 30 : 15),
                                   QStringLiteral("0"), reasons[i % reasons.size()]);
        card[TScheda::Contatto] = QStringLiteral("Contatto %1").arg(i % 7);
        lines.push_back(RigaRiepilogo(card));
    }
    lines.push_back(QStringLiteral("Data: "));        // shorter than the labels
    lines.push_back(QStringLiteral("Data: 10/01/2")); // a prefix of many
    std::vector<QString> expected = lines;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return listLineLess(a, b); });
    lines = inListOrder(lines);
    QCOMPARE(lines, expected); // lines equal but for the case of letters keep their order
}

// Texts made at random from a few alphabets: the sort packs as many positions as fit and
// compares the texts where the keys are equal; the order is exactly the comparison's, stable.
void TestSummaryLine::packedSortOfGeneratedTexts_data()
{
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("beginnings"); // each text starts with one of so many
    QTest::addColumn<int>("beginningLength");
    QTest::addColumn<int>("tailLength"); // then up to so many characters more
    QTest::addColumn<int>("count");
    const QString rich = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_-");
    QTest::addRow("two letters, short texts, many equal")
        << QStringLiteral("aB") << 1 << 0 << 6 << 3000;
    QTest::addRow("letters of both cases and a nul")
        << QStringView(u"aAbBzZ_\0", 8).toString() << 1 << 3 << 40 << 2000;
    QTest::addRow("digits past the first step of positions")
        << QStringLiteral("0123456789") << 1 << 70 << 50 << 2000;
    QTest::addRow("more positions vary than a key holds") << rich << 1 << 0 << 40 << 3000;
    QTest::addRow("alike beyond what a key holds, then different")
        << rich << 50 << 30 << 4 << 20000;
    QTest::addRow("alike beyond what a key holds, then letters of both cases")
        << QStringLiteral("aAbB") << 50 << 70 << 6 << 3000;
    QTest::addRow("alike beyond the positions looked at")
        << QStringLiteral("xy") << 2 << 300 << 10 << 500;
    QTest::addRow("every character once at the first position")
        << QString() << 0 << 0 << 2 << 65536;
}

void TestSummaryLine::packedSortOfGeneratedTexts()
{
    QFETCH(QString, alphabet);
    QFETCH(int, beginnings);
    QFETCH(int, beginningLength);
    QFETCH(int, tailLength);
    QFETCH(int, count);
    QRandomGenerator random(1265);
    const auto randomText = [&](int length) {
        QString text;
        for (int c = 0; c < length; ++c)
            text.append(alphabet[random.bounded(alphabet.size())]);
        return text;
    };
    QStringList starts;
    for (int b = 0; b < beginnings; ++b)
        starts.append(randomText(beginningLength));
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i) {
        if (alphabet.isEmpty()) { // every code, in the reverse of the order of the texts
            texts.push_back(QString(QChar(char16_t(65535 - i))) + (i % 2 ? u"a" : u"b"));
            continue;
        }
        texts.push_back(starts[random.bounded(beginnings)] +
                        randomText(int(random.bounded(tailLength + 1))));
    }
    std::vector<QString> expected = texts;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return listLineLess(a, b); });

    // The same texts as Windows-1252 bytes, as list lines are kept, come in the same order.
    if (!alphabet.isEmpty()) {
        std::vector<QByteArray> bytes;
        for (const QString& text : texts)
            bytes.push_back(Windows1252::encode(text));
        const std::vector<QByteArrayView> views(bytes.begin(), bytes.end());
        QStringList byBytes;
        for (const std::size_t index : listOrder(views))
            byBytes.append(Windows1252::decode(views[index]));
        QCOMPARE(byBytes, QStringList(expected.begin(), expected.end()));
    }

    texts = inListOrder(texts);
    QCOMPARE(texts, expected);
}

QTEST_APPLESS_MAIN(TestSummaryLine)
#include "tst_summaryline.moc"
