#include "core/export/SpreadsheetWriter.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <vector>

namespace {

// A grid of plain texts; column 0 of each row is the number, never exported. Stored, it hands
// its cells over as the archive's bytes, as the grid of cards does; otherwise as texts, as typed
// cells are.
class Cells final : public ExportCells
{
public:
    enum class Kind { Texts, Stored };

    explicit Cells(std::vector<QStringList> rows = {}, Kind kind = Kind::Texts)
        : m_rows(std::move(rows))
        , m_kind(kind)
    {
        for (const QStringList& cells : m_rows) {
            QByteArrayList bytes;
            for (const QString& cell : cells)
                bytes.append(
                    Trim::view(QByteArrayView(Windows1252::encodeBestFit(cell))).toByteArray());
            m_bytes.push_back(bytes);
        }
    }

    qint64 rows() const override { return qint64(m_rows.size()); }
    QString cell(qint64 row, int column) const override
    {
        const QStringList& cells = m_rows[std::size_t(row)];
        return column < cells.size() ? cells[column] : QString();
    }
    bool storedCell(qint64 row, int column, StoredCell* stored) const override
    {
        const QByteArrayList& bytes = m_bytes[std::size_t(row)];
        if (m_kind == Kind::Texts || column >= bytes.size())
            return false;
        stored->bytes = bytes[column];
        return true;
    }

private:
    std::vector<QStringList> m_rows;
    std::vector<QByteArrayList> m_bytes;
    Kind m_kind;
};

// Takes the first `room` bytes, then refuses every write; records what it was asked.
class FailingDevice final : public QIODevice
{
public:
    explicit FailingDevice(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }

    QByteArray written;
    int writesAfterFailure = 0;
    qint64 largestWrite = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        largestWrite = qMax(largestWrite, length);
        if (m_failed) {
            ++writesAfterFailure;
            return -1;
        }
        const qint64 taken = qMin(length, m_room - written.size());
        written.append(data, taken);
        if (taken < length)
            m_failed = true;
        return taken > 0 ? taken : -1;
    }

private:
    qint64 m_room;
    bool m_failed = false;
};

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(EXPORT_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QByteArray written(const QString& sheet, int columns, const ExportCells& cells)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!SpreadsheetWriter::write(&buffer, sheet, columns, cells))
        qFatal("a buffer refused a write");
    return buffer.data();
}

// The data rows of a file, each from "<tr>" to "</tr>"; the header row is not among them.
QByteArrayList dataRows(const QByteArray& file)
{
    QByteArrayList rows = file.split('<');
    QByteArrayList result;
    QByteArray current;
    bool header = true;
    for (const QByteArray& part : rows) {
        const QByteArray tag = '<' + part;
        if (tag.startsWith("<tr>"))
            current = tag;
        else if (!current.isEmpty())
            current += tag;
        if (tag.startsWith("</tr>") && !current.isEmpty()) {
            if (!header)
                result.append(current);
            header = false;
            current.clear();
        }
    }
    return result;
}

QByteArray emptyCells(int count)
{
    QByteArray cells;
    for (int i = 0; i < count; ++i)
        cells += "<td style=\"text-align: left;\"></td>";
    return cells;
}

} // namespace

// The spreadsheet file as bytes: fixed pieces, cell text trimmed and escaped, writes checked.
class TestSpreadsheetWriter : public QObject
{
    Q_OBJECT

private slots:
    void emptyGridIsTheHeaderRowAlone();
    void everyRowHasTheExportedColumns_data();
    void everyRowHasTheExportedColumns();
    void cellText_data();
    void cellText();
    void refusedWriteEndsTheFile_data();
    void refusedWriteEndsTheFile();
    void largeGridIsStreamedInBlocks();
    void rowLongerThanABlock();
};

void TestSpreadsheetWriter::emptyGridIsTheHeaderRowAlone()
{
    const QByteArray file = written(QStringLiteral("Riepilogo Appuntamenti"), 13, Cells());
    QCOMPARE(file, fixture("archivio_vuoto.xls"));
}

void TestSpreadsheetWriter::everyRowHasTheExportedColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("lastHeader");
    QTest::addRow("whole archive") << 13 << QByteArray("width=400>Note</td></tr>");
    QTest::addRow("with key") << 14 << QByteArray("width=150>Codice univoco</td></tr>");
}

void TestSpreadsheetWriter::everyRowHasTheExportedColumns()
{
    QFETCH(int, columns);
    QFETCH(QByteArray, lastHeader);
    QStringList row;
    for (int c = 0; c <= 14; ++c)
        row << QStringLiteral("c%1").arg(c);
    const QByteArray file = written(QStringLiteral("x"), columns, Cells({row, row}));

    QVERIFY(file.contains(lastHeader));
    QCOMPARE(file.count("font-weight: bold;"), columns);
    const QByteArrayList rows = dataRows(file);
    QCOMPARE(rows.size(), 2);
    for (const QByteArray& r : rows) {
        QCOMPARE(r.count("<td "), columns);
        QVERIFY(!r.contains(">c0<")); // the number is never exported
        QVERIFY(r.endsWith(QByteArray(">c" + QByteArray::number(columns) + "</td></tr>")));
        // "Impegno assolto" (grid column 12) comes before "Note" (13)
        QVERIFY(r.indexOf(">c12<") < r.indexOf(">c13<"));
    }
}

void TestSpreadsheetWriter::cellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("blanks and controls at both ends")
        << QStringLiteral(" \t Rossi  Bianchi \r\n") << QByteArray("Rossi  Bianchi");
    QTest::addRow("only blanks") << QStringLiteral("   ") << QByteArray();
    QTest::addRow("less-than") << QStringLiteral("Preventivo <500 euro")
                               << QByteArray("Preventivo &lt;500 euro");
    QTest::addRow("ampersand") << QStringLiteral("Rossi & Figli")
                               << QByteArray("Rossi &amp; Figli");
    QTest::addRow("entity-like text") << QStringLiteral("&amp;") << QByteArray("&amp;amp;");
    QTest::addRow("markup and quotes")
        << QStringLiteral("<b>\"nota\"</b>") << QByteArray("&lt;b&gt;&quot;nota&quot;&lt;/b&gt;");
    QTest::addRow("apostrophe stays") << QStringLiteral("l'acconto") << QByteArray("l'acconto");
    QTest::addRow("code page letters")
        << QStringLiteral(u"Città 20 \u20AC") << QByteArray("Citt\xE0 20 \x80");
    QTest::addRow("letter outside the code page")
        << QStringLiteral(u"Dvo\u0159\u00E1k") << QByteArray("Dvor\xE1k");
    QTest::addRow("no plain letter") << QStringLiteral(u"\u4E2D") << QByteArray("?");
    QTest::addRow("line break inside")
        << QStringLiteral("prima\r\nseconda") << QByteArray("prima  seconda");
    QTest::addRow("wide blank at an end")
        << QStringLiteral(u"\u3000Rossi\u2002") << QByteArray("Rossi");
    QTest::addRow("each kind of markup alone among eight characters")
        << QStringLiteral("abcdefg<hijklmn>opqrstu\"&vwxyzabcdefghi\tjk")
        << QByteArray("abcdefg&lt;hijklmn&gt;opqrstu&quot;&amp;vwxyzabcdefghi jk");
    QTest::addRow("long text without markup") << QString(1000, u'z') << QByteArray(1000, 'z');
}

void TestSpreadsheetWriter::cellText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QStringList row(15);
    row[4] = text;
    const QByteArray expected = "<tr>" + emptyCells(3) + "<td style=\"text-align: left;\">" +
                                bytes + "</td>" + emptyCells(10) + "</tr>";
    for (const Cells::Kind kind : {Cells::Kind::Texts, Cells::Kind::Stored}) {
        const QByteArray file = written(QStringLiteral("x"), 14, Cells({row}, kind));
        QCOMPARE(dataRows(file), QByteArrayList{expected});
        QVERIFY(!file.contains('\r') && !file.contains('\n'));
    }
}

// A typed text longer than a block of the file goes out whole, between the stored cells.
void TestSpreadsheetWriter::rowLongerThanABlock()
{
    class OneTyped final : public ExportCells
    {
    public:
        qint64 rows() const override { return 2; }
        QString cell(qint64 row, int column) const override
        {
            return row == 0 && column == 2 ? QString(300'000, u'&') : QString();
        }
        bool storedCell(qint64 row, int column, StoredCell* stored) const override
        {
            if (row == 0 && column == 2)
                return false;
            stored->bytes = column == 3 ? QByteArrayView("<3>") : QByteArrayView();
            return true;
        }
    };
    FailingDevice device(std::numeric_limits<qint64>::max());
    QVERIFY(SpreadsheetWriter::write(&device, QStringLiteral("x"), 3, OneTyped()));
    const QByteArray cellStart = "<td style=\"text-align: left;\">";
    const QByteArray others = cellStart + "&lt;3&gt;</td></tr>";
    const QByteArrayList rows = dataRows(device.written);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], "<tr>" + cellStart + "</td>" + cellStart +
                          QByteArray("&amp;").repeated(300'000) + "</td>" + others);
    QCOMPARE(rows[1], "<tr>" + emptyCells(2) + others);
}

void TestSpreadsheetWriter::refusedWriteEndsTheFile_data()
{
    QTest::addColumn<qint64>("room");
    QTest::addRow("nothing fits") << qint64(0);
    QTest::addRow("inside the header") << qint64(100);
    QTest::addRow("inside the second block") << qint64(70000);
    QTest::addRow("all but the last byte") << qint64(-1);
}

void TestSpreadsheetWriter::refusedWriteEndsTheFile()
{
    QFETCH(qint64, room);
    QStringList row(15, QStringLiteral("testo di prova"));
    const Cells cells(std::vector<QStringList>(2000, row));
    const QByteArray whole = written(QStringLiteral("x"), 14, cells);
    QVERIFY(whole.size() > 140000);
    if (room < 0)
        room = whole.size() - 1;

    FailingDevice device(room);
    QVERIFY(!SpreadsheetWriter::write(&device, QStringLiteral("x"), 14, cells));
    QCOMPARE(device.written, whole.left(room));
    QCOMPARE(device.writesAfterFailure, 0);
}

void TestSpreadsheetWriter::largeGridIsStreamedInBlocks()
{
    QStringList row(15, QString(200, u'x'));
    const Cells cells(std::vector<QStringList>(3000, row));
    FailingDevice device(std::numeric_limits<qint64>::max());
    QVERIFY(SpreadsheetWriter::write(&device, QStringLiteral("x"), 14, cells));
    QVERIFY(device.written.size() > 8'000'000);
    QVERIFY2(device.largestWrite < 1'000'000, "the file is handed over in blocks, not built whole");
    QVERIFY(device.written.endsWith("</tr></table></body></html>"));
}

QTEST_GUILESS_MAIN(TestSpreadsheetWriter)
#include "tst_spreadsheetwriter.moc"
