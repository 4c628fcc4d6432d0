#include "core/lists/CardLineStore.h"
#include "core/lists/SummaryLine.h"
#include "tests/support/ArchiveFixture.h"
#include "widgets/LineListModel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(TScheda)

namespace {

// A list's lines from cards numbered from 1 in order.
CardLineStore linesOf(const std::vector<TScheda>& cards)
{
    CardLineStore lines;
    for (std::size_t i = 0; i < cards.size(); ++i)
        lines.append(qint64(i + 1), RecordView(cards[i].encode()));
    return lines;
}

std::vector<TScheda> someCards(int count)
{
    static const QString reasons[] = {QStringLiteral("Dentista"),
                                      QStringLiteral(u"Caff\u00E8 con l'avvocato"),
                                      QStringLiteral("  rinnovo"), QString(), QString(250, u'x')};
    std::vector<TScheda> cards;
    for (int i = 0; i < count; ++i)
        cards.push_back(
            appointment(QStringLiteral("%1/03/2025").arg(i % 28 + 1, 2, 10, QChar(u'0')),
                        QStringLiteral("09:30"), QString::number(i % 30),
                        reasons[i % 5] + QString::number(i / 5)));
    return cards;
}

} // namespace

// The model behind every list box of cards, as a view sees it: the toolkit's own checks of a
// model pass over real sets of lines, and each row shows its card's summary line.
class TestLineListModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreTheCardsLines_data();
    void rowsAreTheCardsLines();
    void aScreenReaderReadsTheFieldsNotThePadding_data();
    void aScreenReaderReadsTheFieldsNotThePadding();
};

void TestLineListModel::rowsAreTheCardsLines_data()
{
    QTest::addColumn<int>("count");
    QTest::addRow("no line") << 0;
    QTest::addRow("one line") << 1;
    QTest::addRow("a few lines") << 7;
    QTest::addRow("lines over several blocks") << 5000;
}

void TestLineListModel::rowsAreTheCardsLines()
{
    QFETCH(int, count);
    const std::vector<TScheda> cards = someCards(count);
    LineListModel model(QFont(), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (const bool sorted : {false, true}) {
        if (sorted)
            model.setSortedLines(linesOf(cards));
        else
            model.setLines(linesOf(cards));
        QCOMPARE(model.rowCount(), count);
        for (int row = 0; row < count; ++row) {
            const qint64 card = model.card(row);
            QVERIFY(card >= 1 && card <= count);
            if (!sorted)
                QCOMPARE(card, qint64(row + 1));
            // The line moves with its card's number.
            const QString line = RigaRiepilogo(cards[std::size_t(card - 1)]);
            QCOMPARE(model.index(row).data().toString(), line);
            QCOMPARE(model.text(row), line);
        }
        QVERIFY(!model.index(count).data().isValid());
    }
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void TestLineListModel::aScreenReaderReadsTheFieldsNotThePadding_data()
{
    QTest::addColumn<TScheda>("card");
    QTest::addColumn<QString>("spoken");

    TScheda full = appointment(QStringLiteral("05/03/2025"), QStringLiteral("10:15"),
                               QStringLiteral("2"), QStringLiteral("Visita   di controllo"));
    full[TScheda::Contatto] = QStringLiteral("Studio Rossi");
    full[TScheda::Cel] = QStringLiteral("333 1234567");
    QTest::addRow("every field")
        << full
        << QStringLiteral("Data: 05/03/2025, Ora: 10:15, Causale: Visita di controllo, "
                          "Contatto: Studio Rossi, Cel. 333 1234567");
    QTest::addRow("no contact, no mobile")
        << appointment(QStringLiteral("05/03/2025"), QStringLiteral("10:15"), QStringLiteral("2"),
                       QStringLiteral("Dentista"))
        << QStringLiteral("Data: 05/03/2025, Ora: 10:15, Causale: Dentista");
    QTest::addRow("only a mobile")
        << makeCard({{TScheda::Cel, QStringLiteral(" 333 ")}}) << QStringLiteral("Cel. 333");
    QTest::addRow("a reason that fills its width")
        << makeCard({{TScheda::Causale, QString(60, u'x')}})
        << QStringLiteral("Causale: ") + QString(54, u'x');
    QTest::addRow("an empty card") << TScheda() << QString();
}

// What is drawn keeps its columns; what is read has no padding and no empty fields.
void TestLineListModel::aScreenReaderReadsTheFieldsNotThePadding()
{
    QFETCH(TScheda, card);
    QFETCH(QString, spoken);
    LineListModel model(QFont(), nullptr);
    model.setLines(linesOf({card}));
    const QModelIndex line = model.index(0);
    QCOMPARE(line.data(Qt::AccessibleTextRole).toString(), spoken);
    QCOMPARE(line.data().toString(), RigaRiepilogo(card));
}

QTEST_MAIN(TestLineListModel)
#include "tst_linelistmodel.moc"
