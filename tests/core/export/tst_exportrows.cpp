#include "core/base/Clock.h"
#include "core/export/ExportColumns.h"
#include "core/export/ExportGridFiller.h"
#include "core/export/ExportGridModel.h"
#include "tests/support/ArchiveFixture.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ExportScreen)

namespace {

const QDate Today(2024, 12, 15);

QString dated(const TScheda& card)
{
    return card[TScheda::Data] + u' ' + card[TScheda::Ora];
}

} // namespace

// Filling the grids from the archive: which cards, in which order, in which cells.
class TestExportRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void key_data();
    void key();
    void sortedOnTheKeyWithNumbersMovingAlong();
    void longGridKeepsArchiveOrderForEqualKeys();
    void keysOutsideDigitsSortByCollationIgnoringCase();
    void selections_data();
    void selections();
    void wholeArchiveInArchiveOrderWithoutKey();
    void cellsAreTheTrimmedFields();
    void unreadableArchiveGivesAnEmptyGrid();
    void fillingNoLongerWantedReadsNothingMore();
    void typedTextStaysBesideTheRows();

private:
    // The grid of a screen on the current archive.
    std::unique_ptr<ExportGridModel> grid(ExportScreen screen, QDate chosen = QDate());
    QStringList column(const ExportGridModel& model, int column) const;

    std::unique_ptr<TestFolder> m_folder;
};

void TestExportRows::init()
{
    m_folder = std::make_unique<TestFolder>();
    Clock::setNowForTesting(QDateTime(Today, QTime(10, 0)));
}

void TestExportRows::cleanup()
{
    Clock::resetForTesting();
    m_folder.reset();
}

std::unique_ptr<ExportGridModel> TestExportRows::grid(ExportScreen screen, QDate chosen)
{
    const ExportProfile& profile = ExportProfile::of(screen);
    auto model = std::make_unique<ExportGridModel>(profile, nullptr);
    // The toolkit's checks of a model, for as long as the grid lives: its filling and every
    // cell the test types.
    new QAbstractItemModelTester(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, model.get());
    model->setRows(
        ExportGridFiller::fill(profile, Clock::today(), chosen, m_folder->archivePath()));
    return model;
}

QStringList TestExportRows::column(const ExportGridModel& model, int column) const
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.index(row, column).data().toString();
    return cells;
}

void TestExportRows::key_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("key");
    QTest::addRow("date and time") << u"25/12/2024"_s << u"09"_s << u"30"_s << u"202412250930"_s;
    QTest::addRow("no time") << u"20/12/2024"_s << u""_s << u""_s << u"20241220"_s;
    QTest::addRow("padded fields") << u"01/02/2025"_s << u" 7"_s << u"5 "_s << u"2025020175"_s;
    QTest::addRow("short date") << u"5/3/2024"_s << u"10"_s << u"00"_s << u"24/25/1000"_s;
    QTest::addRow("date cut short") << u"01/0"_s << u""_s << u""_s << u"001"_s;
}

void TestExportRows::key()
{
    QFETCH(QString, date);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, key);
    // Stored raw, the way another program might have left the fields.
    TScheda card = appointment(u"01/01/2024"_s, u"00:00"_s, u"0"_s, u"x"_s);
    QByteArray record = card.encode();
    const auto put = [&](TScheda::Field f, const QString& text) {
        const TScheda::Slot slot = TScheda::Layout[f];
        record[slot.offset] = char(text.size());
        record.replace(slot.offset + 1, text.size(), text.toLatin1());
    };
    put(TScheda::Data, date);
    put(TScheda::OreApp, hour);
    put(TScheda::MinutiApp, minute);
    char written[ExportRows::LongestKey];
    const qsizetype length = ExportRows::writeKey(RecordView(record), written);
    QCOMPARE(QString::fromLatin1(written, length), key);
}

void TestExportRows::sortedOnTheKeyWithNumbersMovingAlong()
{
    m_folder->writeArchive({
        appointment(u"25/12/2024"_s, u"09:30"_s, u"30"_s, u"a"_s),
        appointment(u"20/12/2024"_s, u"16:00"_s, u"30"_s, u"b"_s),
        appointment(u"25/12/2024"_s, QString(), u"30"_s, u"c"_s),
        appointment(u"20/12/2024"_s, u"16:00"_s, u"30"_s, u"d"_s),
        appointment(u"03/01/2025"_s, u"08:00"_s, u"30"_s, u"e"_s),
    });
    const auto model = grid(ExportScreen::Imminent);
    QCOMPARE(column(*model, ExportColumns::Num),
             QStringList({u"2"_s, u"4"_s, u"3"_s, u"1"_s, u"5"_s}));
    QCOMPARE(column(*model, ExportColumns::Causale),
             QStringList({u"b"_s, u"d"_s, u"c"_s, u"a"_s, u"e"_s}));
    QCOMPARE(column(*model, ExportColumns::Codice),
             QStringList({u"202412201600"_s, u"202412201600"_s, u"20241225"_s, u"202412250930"_s,
                          u"202501030800"_s}));
}

// Enough rows that the sort is no mere insertion: equal keys keep the archive's order, and a key
// that is the beginning of another (an hour "1" against "10") comes first.
void TestExportRows::longGridKeepsArchiveOrderForEqualKeys()
{
    QList<TScheda> cards;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        TScheda card = appointment(i % 2 ? u"02/12/2024"_s : u"01/12/2024"_s, QString(), u"30"_s,
                                   QString::number(i));
        card[TScheda::OreApp] = i % 3 ? u"10"_s : u"1"_s;
        cards.append(card);
    }
    for (const QString& date : {u"01/12/2024"_s, u"02/12/2024"_s}) {
        for (const QString& hour : {u"1"_s, u"10"_s}) {
            for (const TScheda& card : cards) {
                if (card[TScheda::Data] == date && card[TScheda::OreApp] == hour)
                    expected.append(card[TScheda::Causale]);
            }
        }
    }
    m_folder->writeArchive(cards);
    const auto model = grid(ExportScreen::Imminent);
    QCOMPARE(column(*model, ExportColumns::Causale), expected);
}

void TestExportRows::keysOutsideDigitsSortByCollationIgnoringCase()
{
    // Dates not written dd/mm/yyyy give keys with letters or slashes: those go through the
    // collation.
    ExportRows rows;
    quint32 n = 0;
    for (const char* date : {"xx/yy/Bzzz", "xx/yy/azzz", "11/11/2024", "xx/yy/Czzz", "1/1/2024"}) {
        const QByteArray record = makeCard({{TScheda::Data, QString::fromLatin1(date)}}).encode();
        ++n;
        rows.append(n, n, RecordView(record), true);
    }
    QCollator collator(QLocale::c());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    rows.sortByKey(collator);
    QStringList keys;
    for (qint64 r = 0; r < rows.size(); ++r)
        keys << QString::fromLatin1(rows.bytes(r, ExportColumns::Codice));
    QCOMPARE(keys, QStringList(
                       {u"20241111"_s, u"24/21/"_s, u"azzzyyxx"_s, u"Bzzzyyxx"_s, u"Czzzyyxx"_s}));
}

void TestExportRows::selections_data()
{
    QTest::addColumn<ExportScreen>("screen");
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QStringList>("listed");

    // Archive order; fulfilled where marked; today is 15/12/2024.
    QTest::addRow("imminent: fulfilled never, a year old still, notice window open")
        << ExportScreen::Imminent << QDate()
        << QStringList({u"05/03/2023 08:00"_s, u"15/12/2023 08:00"_s, u"29/02/2024 12:00"_s,
                        u"01/03/2024 12:00"_s, u"01/04/2024 00:00"_s, u"15/12/2024 09:00"_s,
                        u"25/12/2024 10:00"_s});
    QTest::addRow("day of the calendar, fulfilled or not")
        << ExportScreen::Day << QDate(2024, 3, 5)
        << QStringList({u"05/03/2024 08:00"_s, u"05/03/2024 17:00"_s});
    QTest::addRow("month of the calendar")
        << ExportScreen::Month << QDate(2024, 3, 5)
        << QStringList({u"01/03/2024 12:00"_s, u"05/03/2024 08:00"_s, u"05/03/2024 17:00"_s,
                        u"31/03/2024 23:59"_s});
    QTest::addRow("day with no cards") << ExportScreen::Day << QDate(2024, 3, 6) << QStringList();
}

void TestExportRows::selections()
{
    QFETCH(ExportScreen, screen);
    QFETCH(QDate, chosen);
    QFETCH(QStringList, listed);
    const auto card = [](const QString& date, const QString& time, const QString& notice,
                         bool fulfilled = false) {
        return appointment(date, time, notice, u"x"_s, fulfilled);
    };
    QList<TScheda> cards = {
        card(u"05/03/2024"_s, u"17:00"_s, u"0"_s, true),
        card(u"25/12/2024"_s, u"10:00"_s, u"10"_s), // window opens today
        card(u"26/12/2024"_s, u"10:00"_s, u"10"_s), // opens tomorrow
        card(u"31/03/2024"_s, u"23:59"_s, u"0"_s, true),
        card(u"15/12/2023"_s, u"08:00"_s, u"0"_s),
        card(u"05/03/2023"_s, u"08:00"_s, u"0"_s),
        card(u"01/04/2024"_s, u"00:00"_s, u"0"_s),
        card(u"15/12/2024"_s, u"09:00"_s, u"0"_s),
        card(u"15/12/2024"_s, u"08:00"_s, u"0"_s, true),
        card(u"05/03/2024"_s, u"08:00"_s, u"0"_s, true),
        card(u"01/03/2024"_s, u"12:00"_s, u"0"_s),
        card(u"29/02/2024"_s, u"12:00"_s, u"0"_s),
    };
    m_folder->writeArchive(cards);
    const auto model = grid(screen, chosen);
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, ExportColumns::Data).data().toString() + u' ' +
                     model->index(row, ExportColumns::Ora).data().toString();
    QCOMPARE(shown, listed);
}

void TestExportRows::wholeArchiveInArchiveOrderWithoutKey()
{
    const QList<TScheda> cards = {
        appointment(u"25/12/2024"_s, u"09:30"_s, u"0"_s, u"a"_s, true),
        appointment(u"20/12/2024"_s, u"16:00"_s, u"0"_s, u"b"_s),
        appointment(u"not a date"_s, QString(), QString(), u"c"_s),
    };
    m_folder->writeArchive(cards);
    const auto model = grid(ExportScreen::Archive);
    QCOMPARE(model->columnCount(), 14);
    QCOMPARE(column(*model, ExportColumns::Num), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    QStringList expected;
    for (const TScheda& c : cards)
        expected << QString(dated(c)).trimmed();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << QString(model->index(row, ExportColumns::Data).data().toString() + u' ' +
                         model->index(row, ExportColumns::Ora).data().toString())
                     .trimmed();
    QCOMPARE(shown, expected);
    QCOMPARE(column(*model, ExportColumns::Ottemperata),
             QStringList({TScheda::fulfilled(), u"No"_s, u"No"_s}));
    QCOMPARE(model->headerData(13, Qt::Horizontal).toString(), u"Note"_s);
}

void TestExportRows::cellsAreTheTrimmedFields()
{
    TScheda card;
    for (int f = 0; f < TScheda::FieldCount; ++f)
        card.fields[f] = u"  campo %1 \t"_s.arg(f);
    card[TScheda::Data] = u"15/12/2024"_s;
    card[TScheda::OreApp] = u"09"_s;
    card[TScheda::MinutiApp] = u"30"_s;
    card[TScheda::Ora] = u" 09:30\t"_s;
    card[TScheda::Avviso] = u"0"_s;
    card[TScheda::Ottemperata] = TScheda::notFulfilled();
    card[TScheda::Luogo] = QStringLiteral(u"  Citt\u00E0 di Castello ");
    m_folder->writeArchive({card});

    const auto model = grid(ExportScreen::Imminent);
    QCOMPARE(model->rowCount(), 1);
    QStringList expected = {u"1"_s, u"15/12/2024"_s, u"09:30"_s};
    for (TScheda::Field f : {TScheda::Tipologia, TScheda::Causale, TScheda::Dettagli,
                             TScheda::Contatto, TScheda::Tel, TScheda::Cel, TScheda::Email})
        expected << u"campo %1"_s.arg(int(f));
    expected << QStringLiteral(u"Citt\u00E0 di Castello") << u"campo 13"_s << u"No"_s
             << u"campo 14"_s << u"202412150930"_s;
    QStringList shown;
    for (int c = 0; c < model->columnCount(); ++c)
        shown << model->index(0, c).data().toString();
    QCOMPARE(shown, expected);
}

// The window of the grid was closed before its reading began.
void TestExportRows::fillingNoLongerWantedReadsNothingMore()
{
    QList<TScheda> cards;
    for (int i = 0; i < 600; ++i)
        cards.append(appointment(u"15/12/2024"_s, u"09:30"_s, u"0"_s, u"x"_s));
    m_folder->writeArchive(cards);
    const std::atomic_bool stopped = true;
    for (ExportScreen screen : {ExportScreen::Archive, ExportScreen::Imminent}) {
        QCOMPARE(ExportGridFiller::fill(ExportProfile::of(screen), Clock::today(), QDate(),
                                        m_folder->archivePath(), ArchiveFile::Patience::WaitBriefly,
                                        stopped)
                     .size(),
                 0);
        QCOMPARE(ExportGridFiller::fill(ExportProfile::of(screen), Clock::today(), QDate(),
                                        m_folder->archivePath())
                     .size(),
                 600);
    }
}

void TestExportRows::unreadableArchiveGivesAnEmptyGrid()
{
    QVERIFY(QDir().mkpath(m_folder->archivePath())); // a folder where the archive should be
    for (ExportScreen screen : {ExportScreen::Archive, ExportScreen::Imminent, ExportScreen::Day})
        QCOMPARE(grid(screen, Today)->rowCount(), 0);
}

void TestExportRows::typedTextStaysBesideTheRows()
{
    m_folder->writeArchive({appointment(u"15/12/2024"_s, u"09:30"_s, u"0"_s, u"a"_s)});
    const QByteArray before = m_folder->archiveBytes();
    const auto model = grid(ExportScreen::Imminent);
    const QModelIndex contact = model->index(0, ExportColumns::Contatto);
    const QModelIndex date = model->index(0, ExportColumns::Data);

    QVERIFY(model->setData(contact, u"  Rossi & Figli "_s));
    QVERIFY(!model->setData(date, u"01/01/2000"_s));
    QCOMPARE(contact.data().toString(), u"  Rossi & Figli "_s);
    QCOMPARE(model->cell(0, ExportColumns::Contatto), u"  Rossi & Figli "_s);
    QCOMPARE(date.data().toString(), u"15/12/2024"_s);
    QCOMPARE(m_folder->archiveBytes(), before);
}

QTEST_GUILESS_MAIN(TestExportRows)
#include "tst_exportrows.moc"
