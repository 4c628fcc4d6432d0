#include "app/Application.h"
#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "core/export/ExportColumns.h"
#include "core/lists/SummaryLine.h"
#include "core/text/ControlCharacters.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/reliability/Unprivileged.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

// Damaged archives against every screen that reads the archive and the editor's paging. Each
// screen shows every card it can read, says of a failure what it always says (the start screen:
// that the archive could not be read), goes on past cards it cannot use, and never writes to
// the archive.
class TestDamagedArchives : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void screens_data();
    void screens();
    void savingInAFolderThatIsNotWritable();
};

enum class Damage {
    RandomBytes,
    LengthsAboveCapacity,
    InvalidDates,
    NoticesNotNumbers,
    EmptyFlag,
    TrailingFragment,
    EmptyFile,
    Directory,
    Pipe,
    DeviceLink,
    NoReadPermission,
    ReadOnlyFolder,
    ReadOnlyFolderWithoutArchive,
};

enum class Screen {
    Avvio,
    Confermati,
    Scaduti,
    Assolti,
    Trova,
    ExpScadenzario,
    ExpImminenti,
    ExpGiornaliere,
    ExpMensili,
    EditorPaging,
};

namespace {

const QDate Today(2025, 6, 15);

QString accessMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

QString noCards()
{
    return QStringLiteral("L'archivio non contiene nessuna scheda.");
}

TScheda card(const QString& date, const QString& notice, const QString& causale,
             const QString& flag)
{
    TScheda c = appointment(date, QStringLiteral("09:30"), notice, causale);
    c[TScheda::Ottemperata] = flag;
    return c;
}

// The archive as the screens should read it: every whole record as a card, and for each card
// the lists it belongs to: I imminent, F to fulfil, E expired, A fulfilled, D the calendar's
// day, M its month. Every card belongs to the whole-archive grid, the search without criteria
// and the editor's paging.
struct Damaged
{
    bool accessible = true;
    QList<TScheda> cards;
    QStringList lists;

    void add(const TScheda& c, const char* in)
    {
        cards.append(c);
        lists.append(QString::fromLatin1(in));
    }
    QList<TScheda> in(QChar list) const
    {
        QList<TScheda> chosen;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (list.isNull() || lists[i].contains(list))
                chosen.append(cards[i]);
        }
        return chosen;
    }
};

QByteArray encoded(const QList<TScheda>& cards)
{
    QByteArray bytes;
    for (const TScheda& c : cards)
        bytes += c.encode();
    return bytes;
}

// Readable cards before and after the damage: a scan that stopped at it would miss the last two.
void addGoodCards(Damaged& d, bool before)
{
    const QString no = TScheda::notFulfilled();
    if (before) {
        d.add(card(QStringLiteral("15/06/2025"), QStringLiteral("0"), QStringLiteral("Oggi"), no),
              "IFDM");
        d.add(card(QStringLiteral("14/06/2025"), QStringLiteral("0"), QStringLiteral("Fatta ieri"),
                   TScheda::fulfilled()),
              "AM");
    } else {
        d.add(
            card(QStringLiteral("02/05/2025"), QStringLiteral("0"), QStringLiteral("Scaduta"), no),
            "IFE");
        d.add(card(QStringLiteral("20/06/2025"), QStringLiteral("2"), QStringLiteral("Futura"), no),
              "FM");
    }
}

// Every length byte says 255; each text fills its field or is followed by zero bytes.
QByteArray withLengthsAboveCapacity(const TScheda& c)
{
    QByteArray record = c.encode();
    for (const TScheda::Slot slot : TScheda::Layout)
        record[slot.offset] = char(0xFF);
    return record;
}

void setPermissions(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        qFatal("cannot change the permissions of %s", qPrintable(path));
}

// Writes the damaged archive into the folder and says how it should read.
Damaged damage(Damage kind, const TestFolder& folder)
{
    Damaged d;
    QByteArray bytes;
    const QString no = TScheda::notFulfilled();
    const QString path = folder.archivePath();
    QFile::remove(path);
    switch (kind) {
    case Damage::RandomBytes: {
        addGoodCards(d, true);
        QByteArray garbage(3 * TScheda::RecordSize, Qt::Uninitialized);
        QRandomGenerator random(1265);
        for (char& b : garbage)
            b = char(random.bounded(256));
        for (qsizetype at = 0; at < garbage.size(); at += TScheda::RecordSize)
            d.add(TScheda::decode(QByteArrayView(garbage).sliced(at, TScheda::RecordSize)), "");
        bytes = encoded(d.cards.mid(0, 2)) + garbage;
        addGoodCards(d, false);
        bytes += encoded(d.cards.mid(5));
        break;
    }
    case Damage::LengthsAboveCapacity: {
        addGoodCards(d, true);
        TScheda full = card(QStringLiteral("15/06/2025"), QStringLiteral("0"),
                            QStringLiteral(u"Lunghezze oltre la capacit\u00E0"), no);
        full[TScheda::Contatto] =
            QStringLiteral("Contatto di cinquanta caratteri esatti, fino al 50");
        full[TScheda::Cel] = QStringLiteral("333 1234567 / 333 7654321 / 30");
        full[TScheda::Email] = QStringLiteral("oltre@esempio.it");
        full[TScheda::Note] = QString(250, u'n');
        d.add(full, "IFDM");
        addGoodCards(d, false);
        bytes =
            encoded(d.cards.mid(0, 2)) + withLengthsAboveCapacity(full) + encoded(d.cards.mid(3));
        break;
    }
    case Damage::InvalidDates:
        addGoodCards(d, true);
        d.add(card(QStringLiteral("31/02/2025"), QStringLiteral("0"),
                   QStringLiteral("Trentuno febbraio"), no),
              "F");
        d.add(
            card(QStringLiteral("15-06-2025"), QStringLiteral("0"), QStringLiteral("Trattini"), no),
            "FM");
        d.add(card(QString(), QStringLiteral("0"), QStringLiteral("Senza data"), no), "F");
        d.add(card(QStringLiteral("2025/06/15"), QStringLiteral("0"), QStringLiteral("Anno prima"),
                   no),
              "F");
        addGoodCards(d, false);
        bytes = encoded(d.cards);
        break;
    case Damage::NoticesNotNumbers:
        addGoodCards(d, true);
        d.add(
            card(QStringLiteral("01/06/2025"), QStringLiteral("x3"), QStringLiteral("Lettera"), no),
            "FEM");
        d.add(card(QStringLiteral("01/06/2025"), QStringLiteral("1,5"), QStringLiteral("Decimale"),
                   no),
              "FEM");
        d.add(card(QStringLiteral("01/06/2025"), QString(), QStringLiteral("Senza preavviso"), no),
              "FEM");
        addGoodCards(d, false);
        bytes = encoded(d.cards);
        break;
    case Damage::EmptyFlag:
        addGoodCards(d, true);
        d.add(card(QStringLiteral("01/06/2025"), QStringLiteral("0"), QStringLiteral("Esito vuoto"),
                   QString()),
              "M");
        d.add(card(QStringLiteral("01/06/2025"), QStringLiteral("0"),
                   QStringLiteral("Esito minuscolo"), QStringLiteral("si")),
              "M");
        addGoodCards(d, false);
        bytes = encoded(d.cards);
        break;
    case Damage::TrailingFragment:
        addGoodCards(d, true);
        addGoodCards(d, false);
        bytes = encoded(d.cards) + card(QStringLiteral("15/06/2025"), QStringLiteral("0"),
                                        QStringLiteral("Frammento"), no)
                                       .encode()
                                       .left(700);
        break;
    case Damage::EmptyFile:
        break;
    case Damage::ReadOnlyFolder:
        addGoodCards(d, true);
        addGoodCards(d, false);
        folder.writeArchive(d.cards);
        setPermissions(path, 0444);
        setPermissions(folder.path(), 0555);
        return d;
    case Damage::Directory:
        d.accessible = false;
        QDir().mkdir(path);
        return d;
    case Damage::Pipe:
        d.accessible = false;
        if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
            qFatal("cannot make a pipe");
        return d;
    case Damage::DeviceLink:
        d.accessible = false;
        if (!QFile::link(QStringLiteral("/dev/zero"), path))
            qFatal("cannot make a link");
        return d;
    case Damage::NoReadPermission:
        d.accessible = false;
        addGoodCards(d, true);
        folder.writeArchive(d.cards);
        d.cards.clear();
        setPermissions(path, 0200);
        return d;
    case Damage::ReadOnlyFolderWithoutArchive:
        d.accessible = false;
        setPermissions(folder.path(), 0555);
        return d;
    }
    folder.writeArchiveBytes(bytes);
    return d;
}

bool needsPermissions(Damage kind)
{
    return kind == Damage::NoReadPermission || kind == Damage::ReadOnlyFolder ||
           kind == Damage::ReadOnlyFolderWithoutArchive;
}

// What of the folder a screen could change: the archive's kind, bytes, length and time, and the
// names in the folder.
struct FolderState
{
    QString kind;
    QByteArray bytes;
    qint64 size = -1;
    qint64 modifiedNs = -1;
    QStringList names;

    static FolderState of(const TestFolder& folder)
    {
        FolderState state;
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(folder.archivePath()).constData(), &info) == 0) {
            state.kind = S_ISREG(info.st_mode)   ? QStringLiteral("file")
                         : S_ISDIR(info.st_mode) ? QStringLiteral("folder")
                                                 : QStringLiteral("other");
            state.size = info.st_size;
            state.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        if (state.kind == u"file")
            state.bytes = folder.archiveBytes();
        state.names =
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return state;
    }
    bool operator==(const FolderState&) const = default;
};

QString describe(const FolderState& s)
{
    return QStringLiteral("%1, %2 bytes, modified %3 ns, [%4]")
        .arg(s.kind)
        .arg(s.size)
        .arg(s.modifiedNs)
        .arg(s.names.join(u", "));
}

QStringList sorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

QStringList linesOf(const QList<TScheda>& cards)
{
    QStringList lines;
    for (const TScheda& c : cards)
        lines.append(RigaRiepilogo(c));
    return lines;
}

QStringList shownLines(const QWidget* screen)
{
    const auto* list = named<QListView>(screen, "lstRecords");
    if (!list)
        return {};
    const QAbstractItemModel* model = list->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->index(row, 0).data().toString());
    return lines;
}

// A grid row or a card as the cells 1 to 13 of an export grid show it.
QString rowOf(const TScheda& c)
{
    QStringList cells;
    for (int column = 1; column <= ExportColumns::Note; ++column)
        cells.append(c[ExportColumns::Table[column].field]);
    return cells.join(u'|');
}

QStringList rowsOf(const QList<TScheda>& cards)
{
    QStringList rows;
    for (const TScheda& c : cards)
        rows.append(rowOf(c));
    return rows;
}

QStringList shownRows(const QWidget* grid)
{
    const auto* table = named<QTableView>(grid, "grdRecords");
    if (!table)
        return {};
    const QAbstractItemModel* model = table->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= ExportColumns::Note; ++column)
            cells.append(model->index(row, column).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList texts(const FakeMessageBoxes& boxes)
{
    return boxes.texts();
}

struct Opener
{
    bool fromEditor;
    const char* command;
};

Opener openerOf(Screen screen)
{
    switch (screen) {
    case Screen::Confermati:
        return {true, "cmdDaAssolvere"};
    case Screen::Scaduti:
        return {true, "cmdScaduti"};
    case Screen::Assolti:
        return {true, "cmdAssolti"};
    case Screen::Trova:
        return {true, "cmdTrova"};
    case Screen::ExpScadenzario:
        return {true, "cmdEsporta"};
    case Screen::ExpImminenti:
        return {false, "btnExcel"};
    case Screen::ExpGiornaliere:
        return {false, "btnGiorno"};
    case Screen::ExpMensili:
        return {false, "btnMese"};
    case Screen::Avvio:
    case Screen::EditorPaging:
        break;
    }
    return {false, nullptr};
}

// The list each summary list or grid shows: I, F, E, A, D, M, or every card.
QChar listOf(Screen screen)
{
    switch (screen) {
    case Screen::Avvio:
    case Screen::ExpImminenti:
        return u'I';
    case Screen::Confermati:
        return u'F';
    case Screen::Scaduti:
        return u'E';
    case Screen::Assolti:
        return u'A';
    case Screen::ExpGiornaliere:
        return u'D';
    case Screen::ExpMensili:
        return u'M';
    case Screen::Trova:
    case Screen::ExpScadenzario:
    case Screen::EditorPaging:
        break;
    }
    return QChar();
}

// The start screen and the card editor, as the program has them, over a fresh program folder.
struct Program
{
    Program()
        : avvio(std::make_unique<TfrmAvvio>())
        , editor(std::make_unique<TfrmArchivio_Scadenze>())
    {
        connectProgramWindows(*avvio, *editor);
    }
    ~Program()
    {
        closeAllWindows();
        // A read-only folder must open again for the temporary folder to go.
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    }

    void showAvvio()
    {
        avvio->show();
        if (!QTest::qWaitForWindowExposed(avvio.get()))
            qFatal("the start screen did not show");
        // Its lines come from a worker a moment later.
        if (!QTest::qWaitFor([this] { return !reading(avvio.get()); }))
            qFatal("the start screen's lines did not come");
    }
    void showEditor()
    {
        editor->show();
        QApplication::setActiveWindow(editor.get());
        if (!QTest::qWaitForWindowActive(editor.get()))
            qFatal("the editor did not become active");
    }
    bool picturesSayPresent() const
    {
        return isShown(avvio.get(), "imgPresenti") && isShown(avvio.get(), "imgAppuntamentiSI") &&
               !isShown(avvio.get(), "imgAssenti") && !isShown(avvio.get(), "imgAppuntamentiNO");
    }
    bool picturesSayUnreadable() const
    {
        return !isShown(avvio.get(), "imgPresenti") && !isShown(avvio.get(), "imgAssenti") &&
               isShown(avvio.get(), "imgIlleggibile") && !isShown(avvio.get(), "imgAppuntamentiSI");
    }
    bool picturesSayAbsent() const
    {
        return !isShown(avvio.get(), "imgPresenti") && !isShown(avvio.get(), "imgAppuntamentiSI") &&
               isShown(avvio.get(), "imgAssenti") && !isShown(avvio.get(), "imgIlleggibile") &&
               isShown(avvio.get(), "imgAppuntamentiNO");
    }

    TestFolder folder;
    FakeMessageBoxes boxes;
    FakeAlertPlayer player;
    std::unique_ptr<TfrmAvvio> avvio;
    std::unique_ptr<TfrmArchivio_Scadenze> editor;
};

// The card on the editor, field by field, as a card.
TScheda editorCard(const QWidget* editor)
{
    TScheda c;
    const auto text = [editor](const char* name) {
        const auto* edit = named<QLineEdit>(editor, name);
        return edit ? edit->text() : QString();
    };
    c[TScheda::Data] = text("txtData");
    const auto choice = [editor](const char* name) {
        const auto* combo = named<QComboBox>(editor, name);
        return combo ? combo->currentText() : QString();
    };
    c[TScheda::OreApp] = choice("txtOreApp");
    c[TScheda::MinutiApp] = choice("txtMinutiApp");
    const auto* ora = named<QLabel>(editor, "lblOra");
    c[TScheda::Ora] = ora ? ora->text() : QString();
    c[TScheda::Avviso] = text("txtAvviso");
    c[TScheda::Tipologia] = text("txtTipologia");
    c[TScheda::Causale] = text("txtCausale");
    c[TScheda::Dettagli] = text("txtDettagli");
    c[TScheda::Contatto] = text("txtContatto");
    c[TScheda::Tel] = text("txtTel");
    c[TScheda::Cel] = text("txtCel");
    c[TScheda::Email] = text("txtEmail");
    c[TScheda::Luogo] = text("txtLuogo");
    c[TScheda::Importo] = text("txtImporto");
    c[TScheda::Note] = text("txtNote");
    return c;
}

// A card as the editor shows it: the tick is not a text, and a flag other than "S\u00EC" or
// "No" leaves it as it was; a text field shows each control character as a blank (the hidden
// time label holds its text as it came).
TScheda asShown(TScheda c)
{
    c[TScheda::Ottemperata].clear();
    for (int f = 0; f < TScheda::FieldCount; ++f) {
        if (f != TScheda::Ora)
            ControlCharacters::blankIn(c.fields[f]);
    }
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Screen)

void TestDamagedArchives::init()
{
    Clock::setNowForTesting(QDateTime(Today, QTime(10, 0)));
}

void TestDamagedArchives::cleanup()
{
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestDamagedArchives::screens_data()
{
    QTest::addColumn<Damage>("kind");
    QTest::addColumn<Screen>("screen");

    const std::pair<Damage, const char*> kinds[] = {
        {Damage::RandomBytes, "random bytes"},
        {Damage::LengthsAboveCapacity, "length bytes above the capacity"},
        {Damage::InvalidDates, "invalid dates"},
        {Damage::NoticesNotNumbers, "notices that are not numbers"},
        {Damage::EmptyFlag, "empty Ottemperata"},
        {Damage::TrailingFragment, "trailing fragment"},
        {Damage::EmptyFile, "0-byte file"},
        {Damage::Directory, "directory in place of the file"},
        {Damage::Pipe, "pipe in place of the file"},
        {Damage::DeviceLink, "link to a device in place of the file"},
        {Damage::NoReadPermission, "file without read permission"},
        {Damage::ReadOnlyFolder, "read-only folder"},
        {Damage::ReadOnlyFolderWithoutArchive, "read-only folder without archive"},
    };
    const std::pair<Screen, const char*> screens[] = {
        {Screen::Avvio, "TfrmAvvio"},
        {Screen::Confermati, "TfrmConfermati"},
        {Screen::Scaduti, "TfrmScaduti"},
        {Screen::Assolti, "TfrmAssolti"},
        {Screen::Trova, "TfrmTrovaScadenze"},
        {Screen::ExpScadenzario, "TfrmExpScadenzario"},
        {Screen::ExpImminenti, "TfrmExpImminenti"},
        {Screen::ExpGiornaliere, "TfrmExpGiornaliere"},
        {Screen::ExpMensili, "TfrmExpMensili"},
        {Screen::EditorPaging, "editor paging"},
    };
    for (const auto& [kind, kindName] : kinds) {
        for (const auto& [screen, screenName] : screens)
            QTest::addRow("%s / %s", kindName, screenName) << kind << screen;
    }
}

void TestDamagedArchives::screens()
{
    QFETCH(Damage, kind);
    QFETCH(Screen, screen);
    if (needsPermissions(kind) && !Unprivileged::boundByPermissions())
        QSKIP("permissions do not bind root, and the run as nobody could not start");

    Program p;
    // What the start screen showed before the archive was damaged, for it to keep on a failure.
    const TScheda before = card(QStringLiteral("10/06/2025"), QStringLiteral("0"),
                                QStringLiteral("Prima del danno"), TScheda::notFulfilled());
    if (screen == Screen::Avvio) {
        p.folder.writeArchive({before});
        p.showAvvio();
        QTRY_COMPARE(p.player.played.size(), 1);
        p.avvio->hide();
    }
    const Damaged d = damage(kind, p.folder);
    const FolderState untouched = FolderState::of(p.folder);

    switch (screen) {
    case Screen::Avvio: {
        p.showAvvio();
        const QList<TScheda> imminent = d.in(u'I');
        if (!d.accessible) {
            // Said plainly, not as "no appointments", and without the chime.
            QCOMPARE(shownLines(p.avvio.get()), QStringList());
            QVERIFY(p.picturesSayUnreadable());
            paintAndSettle(p.avvio.get()); // a chime would be asked for by now
            QCOMPARE(p.player.played.size(), 1);
        } else {
            QCOMPARE(sorted(shownLines(p.avvio.get())), sorted(linesOf(imminent)));
            QVERIFY(imminent.isEmpty() ? p.picturesSayAbsent() : p.picturesSayPresent());
            if (!imminent.isEmpty())
                QTRY_COMPARE(p.player.played.size(), 2);
        }
        QCOMPARE(texts(p.boxes), QStringList());
        break;
    }
    case Screen::EditorPaging: {
        p.showEditor();
        QWidget* editor = p.editor.get();
        QLabel* number = NAMED(QLabel, editor, "lblPosizione");
        const auto press = [&](const char* command) {
            click(NAMED(QWidget, editor, command));
        };
        const qsizetype cards = d.cards.size();
        if (!d.accessible || cards == 0) {
            const QString said = d.accessible ? noCards() : accessMessage();
            for (const char* command : {"cmdPrimo", "cmdAvanti", "cmdUltimo", "cmdIndietro"}) {
                p.boxes.shown.clear();
                press(command);
                QCOMPARE(texts(p.boxes), QStringList{said});
                QCOMPARE(p.boxes.shown[0].kind,
                         d.accessible ? MessageKind::Information : MessageKind::Error);
                QCOMPARE(number->text(), QString());
            }
            break;
        }
        const auto shows = [&](qsizetype n) {
            QCOMPARE(number->text(), QString::number(n));
            QCOMPARE(asShown(editorCard(editor)), asShown(d.cards[n - 1]));
            const QString flag = d.cards[n - 1][TScheda::Ottemperata];
            if (flag == TScheda::fulfilled() || flag == TScheda::notFulfilled())
                QCOMPARE(NAMED(QCheckBox, editor, "chkOttemperata")->isChecked(),
                         flag == TScheda::fulfilled());
        };
        press("cmdPrimo");
        shows(1);
        for (qsizetype n = 2; n <= cards; ++n) {
            press("cmdAvanti");
            shows(n);
        }
        press("cmdAvanti"); // past the last card: nothing
        shows(cards);
        press("cmdPrimo");
        press("cmdUltimo");
        shows(cards);
        for (qsizetype n = cards - 1; n >= 1; --n) {
            press("cmdIndietro");
            shows(n);
        }
        press("cmdIndietro"); // before the first: nothing
        shows(1);
        QCOMPARE(texts(p.boxes), QStringList());
        break;
    }
    default: {
        const Opener opener = openerOf(screen);
        QWidget* from = opener.fromEditor ? static_cast<QWidget*>(p.editor.get()) : p.avvio.get();
        if (opener.fromEditor)
            p.showEditor();
        else
            p.showAvvio();
        p.boxes.shown.clear();
        const QList<TScheda> listed = d.in(listOf(screen));
        // What the dialog shows is taken while it is open; the checks follow once it closed.
        bool opened = false;
        QStringList shown;
        QStringList said;
        QString found;
        bool criteriaPage = false;
        whenModalShown([&](QWidget* dialog) {
            opened = true;
            const bool grid = screen >= Screen::ExpScadenzario;
            if (screen == Screen::Trova)
                click(NAMED(QPushButton, dialog, "btnCerca"));
            // The lines come from a worker: the user waits for them.
            QVERIFY(QTest::qWaitFor([&] { return !reading(dialog); }));
            if (screen == Screen::Trova) {
                criteriaPage = NAMED(QWidget, dialog, "panAvvio")->isVisible();
                found = NAMED(QLabel, dialog, "lblTrovate")->text();
            }
            shown = grid ? shownRows(dialog) : shownLines(dialog);
            said = texts(p.boxes);
            click(NAMED(QWidget, dialog,
                        grid           ? "cmdEsci"
                        : criteriaPage ? "btnAnnulla"
                                       : "btnChiudi"));
        });
        click(NAMED(QWidget, from, opener.command));
        QVERIFY(opened);
        if (screen == Screen::Trova && !d.accessible) {
            // The search says so, and stays on its criteria for another try.
            QCOMPARE(said, QStringList{accessMessage()});
            QCOMPARE(p.boxes.shown[0].kind, MessageKind::Plain);
            QCOMPARE(p.boxes.shown[0].buttons, MessageButtons::Ok);
            QVERIFY(criteriaPage);
            break;
        }
        QCOMPARE(said, QStringList());
        if (screen == Screen::Trova) {
            QVERIFY(!criteriaPage);
            QCOMPARE(
                found,
                QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(listed.size()));
        }
        if (screen == Screen::ExpScadenzario)
            QCOMPARE(shown, rowsOf(listed)); // in archive order
        else if (screen >= Screen::ExpImminenti)
            QCOMPARE(sorted(shown), sorted(rowsOf(listed)));
        else
            QCOMPARE(sorted(shown), sorted(linesOf(listed)));
        break;
    }
    }
    if (QTest::currentTestFailed())
        return;
    const FolderState after = FolderState::of(p.folder);
    QVERIFY2(after == untouched, qPrintable(describe(untouched) + u" became " + describe(after)));
}

// A writable archive in a folder that is not: every save fails, for its journal cannot be made
// beside the archive, and the message says that the folder is what must be writable.
void TestDamagedArchives::savingInAFolderThatIsNotWritable()
{
    if (!Unprivileged::boundByPermissions())
        QSKIP("permissions do not bind root, and the run as nobody could not start");
    Program p;
    p.folder.writeArchive(
        {card(QStringLiteral("10/06/2025"), QStringLiteral("0"),
              QStringLiteral("Nella cartella protetta"), TScheda::notFulfilled())});
    setPermissions(p.folder.archivePath(), 0644);
    setPermissions(p.folder.path(), 0555);
    const FolderState untouched = FolderState::of(p.folder);

    p.showEditor();
    click(NAMED(QWidget, p.editor.get(), "cmdPrimo"));
    click(NAMED(QWidget, p.editor.get(), "cmdSalva"));
    QCOMPARE(texts(p.boxes),
             QStringList{QStringLiteral(
                 "Attenzione: il sistema non permette di salvare la scheda in archivio.\n\r\n\r"
                 "Per salvare, il programma deve poter scrivere nella cartella di installazione "
                 "e non soltanto nell'archivio: accertarsi di possedere i privilegi di scrittura "
                 "sulla cartella.")});
    QCOMPARE(p.boxes.shown[0].kind, MessageKind::Error);
    QCOMPARE(NAMED(QLabel, p.editor.get(), "lblPosizione")->text(), QStringLiteral("1"));
    const FolderState after = FolderState::of(p.folder);
    QVERIFY2(after == untouched, qPrintable(describe(untouched) + u" became " + describe(after)));
}

int main(int argc, char** argv)
{
    // The permission cases need a user that permissions bind.
    if (const int code = Unprivileged::runAsNobody(argv); code >= 0)
        return code;
    QApplication app(argc, argv);
    TestDamagedArchives test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_damagedarchives.moc"
