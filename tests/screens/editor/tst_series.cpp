#include "core/archive/ArchiveFile.h"
#include "core/archive/LockWait.h"
#include "core/base/Clock.h"
#include "core/text/TextFormats.h"
#include "tests/reliability/LockHolder.h"
#include "tests/reliability/PrivateMount.h"
#include "tests/screens/editor/EditorFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

// Ripeti in the card editor: a series made from the card shown, written in one step beside it,
// every field as the first card's but the date, the tick off; all of it or, under a lock held by
// another program or on a full disk, nothing.
class TestSeries : public QObject
{
    Q_OBJECT

public:
    explicit TestSeries(bool canMount)
        : m_canMount(canMount)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void monthlyFromThe31st();
    void theTickIsOffAndTheChangesAskedAbout();
    void newCardIsWarned();
    void aCardWithoutAReasonMakesNoSeries();
    void fiveHundredInOneStep();
    void heldLockWritesNothing_data();
    void heldLockWritesNothing();
    void fullDiskWritesNothing_data();
    void fullDiskWritesNothing();

private:
    // Ripeti on the card shown: the interval chosen and the repetitions typed, then Crea.
    void repeat(const QString& interval, int count);
    // Only pagesLeft pages of room in the editor's folder; without a disk of its own, files may
    // grow to fileLimit bytes.
    void fillDisk(int pagesLeft, qint64 fileLimit);

    bool m_canMount;
    bool m_mounted = false;
    std::unique_ptr<EditorFixture> f;
};

namespace {

const qint64 Page = ::sysconf(_SC_PAGESIZE);

// The first card of each series: every field filled, in the form the archive gives back.
TScheda firstCard(bool fulfilled = false)
{
    TScheda card;
    card[TScheda::Data] = QStringLiteral("31/01/2027");
    card[TScheda::OreApp] = QStringLiteral("10");
    card[TScheda::MinutiApp] = QStringLiteral("15");
    card[TScheda::Ora] = QStringLiteral("10:15");
    card[TScheda::Avviso] = QStringLiteral("5");
    card[TScheda::Tipologia] = QStringLiteral("Pagamento");
    card[TScheda::Causale] = QStringLiteral("Rata del mutuo");
    card[TScheda::Dettagli] = QStringLiteral(u"Addebito sul conto corrente, filiale di Citt\u00E0");
    card[TScheda::Contatto] = QStringLiteral("Banca del Borgo");
    card[TScheda::Tel] = QStringLiteral("0123 456789");
    card[TScheda::Cel] = QStringLiteral("333 1234567");
    card[TScheda::Email] = QStringLiteral("mutui@banca.example");
    card[TScheda::Luogo] = QStringLiteral("Via Roma 1");
    card[TScheda::Importo] = QStringLiteral("612,40");
    card[TScheda::Note] = QStringLiteral("Controllare l'estratto conto");
    card[TScheda::Ottemperata] = fulfilled ? TScheda::fulfilled() : TScheda::notFulfilled();
    return card;
}

// The record of the card on another day, the tick off.
QByteArray recordOn(TScheda card, const QString& date)
{
    card[TScheda::Data] = date;
    card[TScheda::Ottemperata] = TScheda::notFulfilled();
    return card.encode();
}

QString filler()
{
    return QStringLiteral("riempitivo");
}

QString seriesMade(int count)
{
    return QStringLiteral("Sono state create %1 schede della serie.").arg(count);
}

} // namespace

void TestSeries::initTestCase()
{
    if (!m_canMount)
        qInfo("no file system of the test's own: file size limits instead");
}

void TestSeries::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2027, 1, 20), QTime(9, 0)));
    f = std::make_unique<EditorFixture>();
}

void TestSeries::cleanup()
{
    PrivateMount::limitFileSize(RLIM_INFINITY);
    if (m_mounted)
        PrivateMount::unmount(f->folder.path());
    m_mounted = false;
    f.reset();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestSeries::repeat(const QString& interval, int count)
{
    const auto drive = [&](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" Ripeti appuntamento"));
        auto* list = NAMED(QComboBox, dialog, "lstIntervallo");
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < list->count() && list->currentText() != interval; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), interval);
        auto* repetitions = NAMED(QSpinBox, dialog, "txtRipetizioni");
        QTest::keyClick(repetitions, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(repetitions, QString::number(count));
        QCOMPARE(repetitions->value(), count);
        auto* crea = NAMED(QPushButton, dialog, "btnCrea");
        QTest::mouseClick(crea, Qt::LeftButton, {}, crea->rect().center());
    };
    // Runs in the dialog's own loop as soon as it shows; a dialog left open by a failure is
    // closed, so that the command returns.
    bool opened = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || opened)
            return;
        opened = true;
        drive(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    driver.start(10);
    f->click("cmdRipeti");
    driver.stop();
    QVERIFY2(opened, "Ripeti opened no dialog");
    // The offscreen platform has no window manager to hand the activation back; an editor
    // waiting for the archive takes it back once it is done.
    if (f->editor()->isEnabled()) {
        QApplication::setActiveWindow(f->editor());
        QVERIFY(QTest::qWaitForWindowActive(f->editor()));
    }
}

void TestSeries::fillDisk(int pagesLeft, qint64 fileLimit)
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

void TestSeries::monthlyFromThe31st()
{
    const TScheda first = firstCard();
    f->folder.writeArchive({first});
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);
    f->click("cmdPrimo");

    repeat(QStringLiteral("Ogni mese"), 3);
    QCOMPARE(f->boxes.texts(), QStringList{seriesMade(3)});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Information);
    QCOMPARE(f->folder.archiveBytes(), before + recordOn(first, QStringLiteral("28/02/2027")) +
                                           recordOn(first, QStringLiteral("31/03/2027")) +
                                           recordOn(first, QStringLiteral("30/04/2027")));
    QCOMPARE(changed.size(), 1); // published as any saved card
    // The first new card is shown, as saved: no question when leaving it.
    QCOMPARE(f->position(), QStringLiteral("2"));
    QCOMPARE(f->text("txtData"), QStringLiteral("28/02/2027"));
    QCOMPARE(f->text("txtCausale"), first[TScheda::Causale]);
    QCOMPARE(f->text("txtOreApp"), QStringLiteral("10"));
    f->boxes.shown.clear();
    f->click("cmdAvanti");
    QCOMPARE(f->boxes.shown.size(), 0);
    QCOMPARE(f->position(), QStringLiteral("3"));
    QCOMPARE(f->text("txtData"), QStringLiteral("31/03/2027"));
}

void TestSeries::theTickIsOffAndTheChangesAskedAbout()
{
    const TScheda first = firstCard(true);
    f->folder.writeArchive({firstCard(), first});
    f->click("cmdUltimo");
    QVERIFY(f->control<QCheckBox>("chkOttemperata")->isChecked());
    // A change not saved: Salva first, and the series copies the card as saved.
    f->typeInto("txtNote", QStringLiteral(" e la ricevuta"));
    f->boxes.answerNext(MessageAnswer::Yes);

    repeat(QStringLiteral("Ogni anno"), 1);
    TScheda saved = first;
    saved[TScheda::Note] += QStringLiteral(" e la ricevuta");
    QCOMPARE(f->boxes.texts(),
             (QStringList{EditorFixture::unsavedQuestion(),
                          QStringLiteral("Le modifiche apportate alla scheda corrente sono state "
                                         "salvate in archivio."),
                          QStringLiteral(u"\u00C8 stata creata 1 scheda della serie.")}));
    QCOMPARE(f->folder.archiveBytes(),
             firstCard().encode() + saved.encode() + recordOn(saved, QStringLiteral("31/01/2028")));
    QCOMPARE(f->position(), QStringLiteral("3"));
    QVERIFY(!f->control<QCheckBox>("chkOttemperata")->isChecked());
}

// A card another program left without a reason: the store refuses its series as it refuses
// its Salva, the warning is Salva's, the focus goes to the reason and nothing is written.
void TestSeries::aCardWithoutAReasonMakesNoSeries()
{
    TScheda first = firstCard();
    first[TScheda::Causale] = QString();
    f->folder.writeArchive({first});
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);
    f->click("cmdPrimo");
    const QString warning = QStringLiteral(u"Attenzione: per salvare la scheda \u00E8 necessario "
                                           u"indicare la causale dell'appuntamento.");

    repeat(QStringLiteral("Ogni mese"), 3);
    QCOMPARE(f->boxes.texts(), QStringList{warning});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    QCOMPARE(QApplication::focusWidget(), f->control<QWidget>("txtCausale"));
    QCOMPARE(f->folder.archiveBytes(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f->position(), QStringLiteral("1"));

    f->boxes.shown.clear();
    f->typeInto("txtNote", QStringLiteral("senza causale"));
    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(), QStringList{warning});
    QCOMPARE(f->folder.archiveBytes(), before);
}

void TestSeries::newCardIsWarned()
{
    f->folder.writeArchive({firstCard()});
    const QByteArray before = f->folder.archiveBytes();
    // A dialog opened would run this timer in its own loop, and be closed by it.
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    closer.start(10);
    f->click("cmdRipeti");
    closer.stop();
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"Attenzione: una serie di appuntamenti pu\u00F2 partire "
                                        u"soltanto da una scheda gi\u00E0 inserita in "
                                        u"archivio.\r\n\r\nSalvare prima la scheda, poi premere "
                                        u"Ripeti.")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    QVERIFY(!opened);
    QCOMPARE(f->folder.archiveBytes(), before);
    QCOMPARE(f->position(), QString());
}

void TestSeries::fiveHundredInOneStep()
{
    const TScheda first = firstCard();
    f->folder.writeArchive(EditorFixture::numberedCards(2) << first);
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);
    f->click("cmdUltimo");

    repeat(QStringLiteral("Ogni giorno"), 500);
    QCOMPARE(f->boxes.texts(), QStringList{seriesMade(500)});
    QCOMPARE(changed.size(), 1);
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), before.size() + 500 * TScheda::RecordSize);
    QCOMPARE(after.left(before.size()), before);
    QByteArray expected;
    for (int k = 1; k <= 500; ++k)
        expected += recordOn(first, TextFormats::dateText(QDate(2027, 1, 31).addDays(k)));
    QVERIFY(after.sliced(before.size()) == expected);
    QCOMPARE(f->position(), QStringLiteral("4"));
    QCOMPARE(f->text("txtData"), QStringLiteral("01/02/2027"));
    // Nothing but the archive is left in the folder: the journal is gone.
    QCOMPARE(QDir(f->folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{ArchiveFile::fileName()});
}

void TestSeries::heldLockWritesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("record lock of a process") << QStringLiteral("posix");
    QTest::addRow("lock of an open file") << QStringLiteral("ofd");
}

void TestSeries::heldLockWritesNothing()
{
    QFETCH(QString, kind);
    const TScheda first = firstCard();
    f->folder.writeArchive({first});
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);
    f->click("cmdPrimo");
    auto holder = std::make_unique<LockHolder>(f->folder.archivePath(), kind);

    repeat(QStringLiteral("Ogni settimana"), 10);
    // Past the wait's limit, the editor gives up by itself and says why.
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.shown.size(), 1, 4 * int(LockWait::Limit.count()));
    QVERIFY(holder->holding());
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Error);
    QCOMPARE(f->boxes.shown[0].text,
             QStringLiteral(u"Attenzione: l'archivio \u00E8 in uso da un altro programma e non "
                            u"\u00E8 stato possibile leggerlo o modificarlo.\n\r\n\rRiprovare fra "
                            u"qualche istante; se il messaggio si ripete, chiudere l'altro "
                            u"programma o l'altra copia di Orbelia che lo sta usando."));
    QCOMPARE(f->folder.archiveBytes(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f->position(), QStringLiteral("1"));

    // Once it is let go, the same series goes in.
    holder.reset();
    QApplication::setActiveWindow(f->editor());
    QVERIFY(QTest::qWaitForWindowActive(f->editor()));
    f->boxes.shown.clear();
    repeat(QStringLiteral("Ogni settimana"), 10);
    QCOMPARE(f->boxes.texts(), QStringList{seriesMade(10)});
    QCOMPARE(f->folder.archiveBytes().size(), 11 * TScheda::RecordSize);
}

void TestSeries::fullDiskWritesNothing_data()
{
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<int>("recordsAllowed"); // the file size limit, without a disk of its own

    // Too little room for the journal of the write, then room for the journal but not for the
    // archive's growth beside it.
    QTest::addRow("no room for the journal") << 40 << 100;
    QTest::addRow("room for the journal only") << 200 << 300;
}

void TestSeries::fullDiskWritesNothing()
{
    QFETCH(int, pagesLeft);
    QFETCH(int, recordsAllowed);
    if (m_canMount) {
        // Room for the journal and some of the cards, never for all 500 of them.
        m_mounted = PrivateMount::mountSmallDisk(f->folder.path(), 256 * Page);
        QVERIFY(m_mounted);
    }
    const TScheda first = firstCard();
    f->folder.writeArchive({first});
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);
    f->click("cmdPrimo");
    fillDisk(pagesLeft, recordsAllowed * TScheda::RecordSize);

    repeat(QStringLiteral("Ogni giorno"), 500);
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(
                 "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                 "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                 "installazione del programma.")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Error);
    QCOMPARE(f->folder.archiveBytes(), before); // not a card more, not a byte changed
    QStringList names = QDir(f->folder.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(filler());
    QCOMPARE(names, QStringList{ArchiveFile::fileName()});
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f->position(), QStringLiteral("1"));
    QCOMPARE(f->text("txtData"), QStringLiteral("31/01/2027"));
}

int main(int argc, char** argv)
{
    // Writing past the file size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool fallback = qgetenv("ORBELIA_FULL_DISK") == "fallback";
    const bool ownMounts = !fallback && PrivateMount::enter();
    QApplication app(argc, argv);
    TestSeries test(ownMounts && PrivateMount::works());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_series.moc"
