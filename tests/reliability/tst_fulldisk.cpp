#include "core/archive/ArchiveFile.h"
#include "core/base/Clock.h"
#include "tests/reliability/PrivateMount.h"
#include "tests/screens/editor/EditorFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

// Saving and exporting onto a full disk: a small file system of the test's own, filled up; where
// none can be mounted, a limit on the size of files and a link to /dev/full. The user is told,
// nothing claims a success, and the archive keeps every card whole.
class TestFullDisk : public QObject
{
    Q_OBJECT

public:
    explicit TestFullDisk(bool canMount)
        : m_canMount(canMount)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newCard_data();
    void newCard();
    void changedCard();
    void exportGrid();
    void exportCalendar();

private:
    // Mounts the small disk over the editor's folder, then writes the archive into it.
    void prepare(const QList<TScheda>& cards);
    // Leaves pagesLeft pages of room; without a disk of its own, files may grow to fileLimit.
    void fill(int pagesLeft, qint64 fileLimit);
    void makeRoom();
    QStringList folderNames() const;

    bool m_canMount;
    std::unique_ptr<EditorFixture> f;
    bool m_mounted = false;
};

namespace {

const qint64 Page = ::sysconf(_SC_PAGESIZE);

QString accessMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          "installazione del programma.");
}

QString filler()
{
    return QStringLiteral("riempitivo");
}

void typeOver(EditorFixture& f, const char* field, const QString& text)
{
    auto* edit = f.control<QLineEdit>(field);
    f.click(field);
    for (qsizetype i = edit->text().size(); i > 0; --i) {
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    QTest::keyClicks(edit, text);
}

} // namespace

void TestFullDisk::initTestCase()
{
    if (!m_canMount)
        qInfo("no file system of the test's own: file size limits and /dev/full instead");
}

void TestFullDisk::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    f = std::make_unique<EditorFixture>();
}

void TestFullDisk::cleanup()
{
    PrivateMount::limitFileSize(RLIM_INFINITY);
    if (m_mounted)
        PrivateMount::unmount(f->folder.path());
    m_mounted = false;
    f.reset();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestFullDisk::prepare(const QList<TScheda>& cards)
{
    if (m_canMount) {
        m_mounted = PrivateMount::mountSmallDisk(f->folder.path(), 16 * Page);
        QVERIFY(m_mounted);
    }
    f->folder.writeArchive(cards);
}

void TestFullDisk::fill(int pagesLeft, qint64 fileLimit)
{
    if (!m_mounted) {
        PrivateMount::limitFileSize(rlim_t(fileLimit));
        return;
    }
    const QByteArray path = QFile::encodeName(f->folder.file(filler()));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray page(Page, 'r');
    qint64 size = 0;
    for (ssize_t put = 0; (put = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
        size += put;
    QCOMPARE(errno, ENOSPC);
    QCOMPARE(::ftruncate(fd, size - size % Page - pagesLeft * Page), 0);
    ::close(fd);
}

void TestFullDisk::makeRoom()
{
    PrivateMount::limitFileSize(RLIM_INFINITY);
    QFile::remove(f->folder.file(filler()));
}

QStringList TestFullDisk::folderNames() const
{
    QStringList names = QDir(f->folder.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(filler());
    return names;
}

void TestFullDisk::newCard_data()
{
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<qint64>("fileLimit"); // beyond the archive's length, without a disk

    QTest::addRow("no room at all") << 0 << qint64(0);
    QTest::addRow("room for part of a record") << 1 << qint64(600);
}

void TestFullDisk::newCard()
{
    QFETCH(int, pagesLeft);
    QFETCH(qint64, fileLimit);

    const QList<TScheda> cards = EditorFixture::numberedCards(3);
    prepare(cards);
    const QByteArray before = f->folder.archiveBytes();
    f->fillRequired(QStringLiteral("Scheda sul disco pieno"));
    fill(pagesLeft, before.size() + fileLimit);

    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(), QStringList{accessMessage()});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Error);
    QCOMPARE(f->position(), QString()); // no number for a card that is not there
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Scheda sul disco pieno"));
    QCOMPARE(f->folder.archiveBytes(), before); // not a byte more, not a byte changed
    QCOMPARE(folderNames(), QStringList{ArchiveFile::fileName()});

    // With room again the same card goes in, after the others.
    makeRoom();
    f->boxes.shown.clear();
    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.")});
    QCOMPARE(f->position(), QStringLiteral("4"));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), 4 * TScheda::RecordSize);
    QCOMPARE(after.left(before.size()), before);
    QCOMPARE(
        RecordView(QByteArrayView(after).sliced(3 * TScheda::RecordSize)).text(TScheda::Causale),
        QStringLiteral("Scheda sul disco pieno"));
}

void TestFullDisk::changedCard()
{
    const QList<TScheda> cards = EditorFixture::numberedCards(3);
    prepare(cards);
    const QByteArray before = f->folder.archiveBytes();
    f->click("cmdPrimo");
    f->click("cmdAvanti");
    QCOMPARE(f->position(), QStringLiteral("2"));
    typeOver(*f, "txtCausale", QStringLiteral("Causale cambiata"));
    // Without a disk of its own: a limit below the length of what the save writes first.
    fill(0, 1000);

    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(), QStringList{accessMessage()});
    QCOMPARE(f->position(), QStringLiteral("2"));
    QCOMPARE(f->folder.archiveBytes(), before);
    QCOMPARE(folderNames(), QStringList{ArchiveFile::fileName()});

    makeRoom();
    f->boxes.shown.clear();
    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral("Le modifiche apportate alla scheda corrente sono state "
                                        "salvate in archivio.")});
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(TScheda::RecordSize), before.left(TScheda::RecordSize));
    QCOMPARE(after.mid(2 * TScheda::RecordSize), before.mid(2 * TScheda::RecordSize));
    QCOMPARE(RecordView(QByteArrayView(after).sliced(TScheda::RecordSize)).text(TScheda::Causale),
             QStringLiteral("Causale cambiata"));
}

void TestFullDisk::exportGrid()
{
    prepare(EditorFixture::numberedCards(3));
    const QByteArray before = f->folder.archiveBytes();
    // The last good export, which a failed one must leave as it was.
    const QString exported = f->folder.file(QStringLiteral("Riepilogo_Appuntamenti.xls"));
    const QByteArray lastGood = "<html><body><table x:str><tr><td>ultima</td></tr></table>";
    {
        QFile old(exported);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(lastGood), lastGood.size());
    }
    // Without a disk of its own: files may grow to less than the new export's length.
    fill(0, 1000);

    f->clickOpening("cmdEsporta", [&](QWidget* grid) {
        QTRY_VERIFY(!reading(grid)); // the rows come from a worker
        f->boxes.shown.clear();
        QTest::mouseClick(NAMED(QWidget, grid, "cmdEsporta"), Qt::LeftButton);
        QTest::mouseClick(NAMED(QWidget, grid, "cmdEsci"), Qt::LeftButton);
    });
    QCOMPARE(f->boxes.texts(),
             QStringList({QStringLiteral(u"L'esportazione dei dati in Excel pu\u00F2 richiedere "
                                         u"diversi minuti a seconda del numero di schede presenti "
                                         u"in archivio.\r\n\r\nSi vuole esportare i dati adesso?"),
                          QStringLiteral(u"Attenzione: il sistema non permette di esportare i "
                                         u"dati.\n\r\n\rAccertarsi che il disco non sia pieno e "
                                         u"che la cartella del programma sia scrivibile.")}));
    QCOMPARE(f->boxes.shown[1].kind, MessageKind::Plain);
    QCOMPARE(f->opened.targets, QStringList()); // nothing to open
    QCOMPARE(f->folder.archiveBytes(), before);
    QFile old(exported);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), lastGood);
    QCOMPARE(folderNames(), QStringList({ArchiveFile::fileName(), QFileInfo(exported).fileName()}));
}

// The calendar file of before stays whole; no part of the new one is left anywhere.
void TestFullDisk::exportCalendar()
{
    prepare(EditorFixture::numberedCards(10));
    const QString exported = f->folder.file(QStringLiteral("Riepilogo_Appuntamenti.ics"));
    {
        QFile previous(exported);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("the previous export");
    }
    fill(0, 1000);

    f->clickOpening("cmdEsporta", [&](QWidget* grid) {
        QTRY_VERIFY(!reading(grid));
        f->boxes.shown.clear();
        QTest::mouseClick(NAMED(QWidget, grid, "cmdCalendario"), Qt::LeftButton);
        QTRY_VERIFY(!f->boxes.shown.isEmpty());
        QTest::mouseClick(NAMED(QWidget, grid, "cmdEsci"), Qt::LeftButton);
    });
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(
                 "Attenzione: il sistema non permette di esportare gli appuntamenti nel file del "
                 "calendario.\r\n\r\nAccertarsi che il disco non sia pieno e che la cartella del "
                 "programma sia scrivibile.")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Plain);
    QCOMPARE(f->opened.targets, QStringList());
    QFile previous(exported);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), QByteArray("the previous export"));
    // Besides, at most the archive's identifier, which the calendar's settings take whole or not
    // at all.
    QStringList names = folderNames();
    names.removeOne(QStringLiteral("Calendario_in_rete.ini"));
    QCOMPARE(names,
             QStringList({ArchiveFile::fileName(), QStringLiteral("Riepilogo_Appuntamenti.ics")}));
}

int main(int argc, char** argv)
{
    // Writing past the file size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool fallback = qgetenv("ORBELIA_FULL_DISK") == "fallback";
    const bool ownMounts = !fallback && PrivateMount::enter();
    QApplication app(argc, argv);
    TestFullDisk test(ownMounts && PrivateMount::works());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
