#include "core/archive/ArchiveFile.h"
#include "core/archive/LockWait.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "core/text/Trim.h"
#include "services/calendar/CardLinks.h"
#include "tests/reliability/LockHolder.h"
#include "tests/reliability/PrivateMount.h"
#include "tests/screens/editor/EditorFixture.h"
#include "tests/support/HeldWorkers.h"
#include "widgets/CommandKeys.h"
#include "widgets/FileChooser.h"
#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// Importa calendario in the card editor: a calendar file written by another diary, read and
// shown in plain words, then taken in as new cards in one write, each linked to its appointment
// so that the same file taken in again adds nothing; a file that is no calendar, a lock held by
// another program and a full disk write nothing.
class TestImport : public QObject
{
    Q_OBJECT

public:
    explicit TestImport(bool canMount)
        : m_canMount(canMount)
    {
    }

private slots:
    void init();
    void cleanup();

    void anotherDiarysFileBecomesCards();
    void theSameFileAgainAddsNothing();
    void eachBoxOpensOnceTheReadingIsOver();
    void eventsWithoutUidsAreOneCardEach();
    void aDeletedCardIsTakenInAgain();
    void charactersTheArchiveLacksAreCounted();
    void requiredFieldsLeftBlankTakeTheDefaults();
    void linksThatDoNotReadStopTheImport();
    void whatIsNotTakenIn_data();
    void whatIsNotTakenIn();
    void aLongImportShowsHowFarAndAnnullaLeavesNothing_data();
    void aLongImportShowsHowFarAndAnnullaLeavesNothing();
    void heldLockWritesNothing();
    void fullDiskWritesNothing();
    void theChooserIsQtsOwnInItalian();
    void theCommandsNames();

private:
    // Importa calendario pressed, the file given in the chooser; returns once the editor has
    // shown `boxes` messages.
    void importFile(const QString& path, int boxes);
    void expectNothingWritten(const QByteArray& before) const;
    QString linksPath() const { return f->folder.file(CardLinks::fileName()); }

    bool m_canMount;
    bool m_mounted = false;
    QStringList m_chooserCaptions;
    QTemporaryDir m_largeFolder;
    std::unique_ptr<EditorFixture> f;
};

namespace {

const QString AnotherDiary = QStringLiteral(IMPORT_DATA "/altra_agenda.ics");

// The two cards already in the archive before every import.
QList<TScheda> cardsBefore()
{
    return {appointment(QStringLiteral("25/01/2027"), QStringLiteral("09:00"), QStringLiteral("1"),
                        QStringLiteral("Commercialista")),
            appointment(QStringLiteral("28/01/2027"), QStringLiteral("15:30"), QStringLiteral("0"),
                        QStringLiteral("Riunione di condominio"))};
}

// The description of the file's last event, 306 characters.
QString longDescription()
{
    return QStringLiteral(
        "Revisione completa dell'impianto di riscaldamento della sede di via Manzoni, con "
        "sostituzione dei filtri, verifica della caldaia e dei termostati di ogni piano, prova "
        "dei radiatori e relazione scritta per l'amministratore; portare il libretto "
        "dell'impianto e le chiavi del locale tecnico al piano interrato");
}

TScheda imported(const QString& date, const QString& hour, const QString& minute,
                 const QString& notice, const QString& type, const QString& reason,
                 const QString& details = QString(), const QString& place = QString())
{
    TScheda card = makeCard({{TScheda::Data, date},
                             {TScheda::OreApp, hour},
                             {TScheda::MinutiApp, minute},
                             {TScheda::Ora, hour + u':' + minute},
                             {TScheda::Avviso, notice},
                             {TScheda::Tipologia, type},
                             {TScheda::Causale, reason},
                             {TScheda::Dettagli, details},
                             {TScheda::Luogo, place},
                             {TScheda::Importo, QStringLiteral("0,00")}});
    card[TScheda::Ottemperata] = TScheda::notFulfilled();
    return card;
}

// The cards of the other diary's file, in the order the file gives them, as the machine's clock
// (Europe/Rome) reads them.
QList<TScheda> expectedCards()
{
    const QString course = QStringLiteral("Corso di ceramica");
    const QString type = QStringLiteral("Tempo libero");
    const QString lab = QStringLiteral("Laboratorio Terracotta");
    // 10:00 in New York is 16:00 here; an alarm half an hour before is a notice of one day. The
    // notes, empty, say the zone the card does not show.
    TScheda call =
        imported(QStringLiteral("10/02/2027"), QStringLiteral("16"), QStringLiteral("00"),
                 QStringLiteral("1"), QStringLiteral("Lavoro"),
                 QStringLiteral("Videochiamata con il cliente di New York"),
                 QStringLiteral("Preparare il preventivo"), QStringLiteral("Sala riunioni"));
    call[TScheda::Note] = QStringLiteral("Fuso orario dell'evento: America/New_York");
    return {
        call,
        // A whole day, as the export writes one.
        imported(QStringLiteral("08/03/2027"), QString(), QString(), QStringLiteral("2"),
                 QStringLiteral("Ricorrenze"), QStringLiteral("Festa della donna")),
        // The weekly course: the 15th left out, the 22nd moved to the 24th at 19:00.
        imported(QStringLiteral("01/02/2027"), QStringLiteral("18"), QStringLiteral("30"),
                 QStringLiteral("0"), type, course, QString(), lab),
        imported(QStringLiteral("08/02/2027"), QStringLiteral("18"), QStringLiteral("30"),
                 QStringLiteral("0"), type, course, QString(), lab),
        imported(QStringLiteral("01/03/2027"), QStringLiteral("18"), QStringLiteral("30"),
                 QStringLiteral("0"), type, course, QString(), lab),
        imported(QStringLiteral("24/02/2027"), QStringLiteral("19"), QStringLiteral("00"),
                 QStringLiteral("0"), type, QStringLiteral("Corso di ceramica (recupero)"),
                 QString(), lab),
        // The description is cut at the details' 250 characters.
        imported(QStringLiteral("12/04/2027"), QStringLiteral("08"), QStringLiteral("30"),
                 QStringLiteral("0"), QStringLiteral("Ufficio"),
                 QStringLiteral("Manutenzione caldaia"), longDescription().left(250)),
    };
}

QByteArray recordsOf(const QList<TScheda>& cards)
{
    QByteArray bytes;
    for (const TScheda& card : cards)
        bytes += card.encode();
    return bytes;
}

// The question, in the singular for one appointment.
QString question(const QString& preview)
{
    return preview + (preview.startsWith(u"1 appuntamento ")
                          ? QStringLiteral(".\r\n\r\nImportare l'appuntamento in archivio?")
                          : QStringLiteral(".\r\n\r\nImportare gli appuntamenti in archivio?"));
}

QString sevenImported()
{
    return QStringLiteral(u"Sono stati importati 7 appuntamenti.\r\n\r\nIn 1 appuntamento un "
                          u"testo pi\u00F9 lungo del suo campo \u00E8 stato accorciato.");
}

QString notACalendar()
{
    return QStringLiteral(u"Il file scelto non \u00E8 un calendario (.ics) leggibile.");
}

QString tooLarge()
{
    return QStringLiteral(u"Il file scelto supera i 64 MB: \u00E8 troppo grande per essere "
                          u"importato.");
}

} // namespace

void TestImport::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2027, 1, 20), QTime(9, 0)));
    f = std::make_unique<EditorFixture>();
    f->folder.writeArchive(cardsBefore());
    m_chooserCaptions.clear();
}

void TestImport::cleanup()
{
    FileChooser::setChooserForTesting({});
    PrivateMount::limitFileSize(RLIM_INFINITY);
    if (m_mounted)
        PrivateMount::unmount(f->folder.path());
    m_mounted = false;
    f.reset();
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestImport::importFile(const QString& path, int boxes)
{
    FileChooser::setChooserForTesting([this, path](const QString& caption, const QString& filter) {
        m_chooserCaptions << caption + u'|' + filter;
        return path;
    });
    f->click("cmdImporta");
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.shown.size(), boxes, 4 * int(LockWait::Limit.count()));
    QTRY_VERIFY(f->editor()->isEnabled());
}

void TestImport::expectNothingWritten(const QByteArray& before) const
{
    QCOMPARE(f->folder.archiveBytes(), before);
    QVERIFY(!QFile::exists(linksPath()));
    QStringList names = QDir(f->folder.path()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY2(!names.contains(QStringLiteral("Calendario_collegamenti.json")),
             qPrintable(names.join(u' ')));
}

void TestImport::anotherDiarysFileBecomesCards()
{
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);

    importFile(AnotherDiary, 2);
    QCOMPARE(m_chooserCaptions,
             QStringList{QStringLiteral("Importa calendario|Calendario (*.ics)")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Confirmation);
    QCOMPARE(f->boxes.shown[0].text,
             question(QStringLiteral("7 appuntamenti da importare, 4 da una serie, fino al "
                                     "01/03/2027")));
    QCOMPARE(f->boxes.shown[1].kind, MessageKind::Information);
    QCOMPARE(f->boxes.shown[1].text, sevenImported());
    QCOMPARE(changed.size(), 1);

    // Field by field, then byte for byte after the cards that were there.
    const QList<TScheda> expected = expectedCards();
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), before.size() + expected.size() * TScheda::RecordSize);
    QCOMPARE(after.left(before.size()), before);
    for (int i = 0; i < expected.size(); ++i) {
        const TScheda card = TScheda::decode(
            after.mid(before.size() + i * TScheda::RecordSize, TScheda::RecordSize));
        for (int field = 0; field < TScheda::FieldCount; ++field)
            QVERIFY2(Trim::text(card.fields[field]) == expected[i].fields[field],
                     qPrintable(QStringLiteral("card %1, field %2: \"%3\"")
                                    .arg(i + 3)
                                    .arg(field)
                                    .arg(card.fields[field])));
    }
    QVERIFY(after.sliced(before.size()) == recordsOf(expected));

    // The editor shows the first new card.
    QCOMPARE(f->position(), QStringLiteral("3"));
    QCOMPARE(f->text("txtData"), QStringLiteral("10/02/2027"));
    QCOMPARE(f->text("txtOreApp"), QStringLiteral("16"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Videochiamata con il cliente di New York"));
    // The window took no input while it read the file; the focus is back in a field.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus->isVisible() && focus->window() == f->editor());

    // Each card is linked to its appointment, the moved occurrence by its own original start.
    const CardLinks links = *CardLinks::load(linksPath());
    QCOMPARE(links.all().size(), 7);
    const auto moved = links.find(
        {QStringLiteral("b2e1c0de-0003@studioferri.esempio"), QStringLiteral("20270222T173000Z")});
    QVERIFY(moved);
    QCOMPARE(moved->card, qint64(8));
    QCOMPARE(moved->recordDigest, CardLinks::digestOf(expected[5]));
}

void TestImport::theSameFileAgainAddsNothing()
{
    importFile(AnotherDiary, 2);
    const QByteArray once = f->folder.archiveBytes();
    f->boxes.shown.clear();

    // Again, from the keyboard this time: nothing to ask, nothing written.
    FileChooser::setChooserForTesting([](const QString&, const QString&) { return AnotherDiary; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    QTRY_COMPARE(f->boxes.shown.size(), 1);
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"Nessun appuntamento da importare: 7 gi\u00E0 in "
                                        u"archivio.")});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Information);
    QCOMPARE(f->folder.archiveBytes(), once);

    // The same file with one appointment more: only that one comes in.
    QFile file(AnotherDiary);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    text.replace("END:VCALENDAR\r\n", "BEGIN:VEVENT\r\nUID:b2e1c0de-0005@studioferri.esempio\r\n"
                                      "DTSTAMP:20270107T090000Z\r\n"
                                      "DTSTART;TZID=Europe/Rome:20270505T110000\r\n"
                                      "SUMMARY:Fiera del mobile\r\nEND:VEVENT\r\n"
                                      "END:VCALENDAR\r\n");
    const QString grown = f->folder.file(QStringLiteral("agenda aggiornata.ics"));
    QFile out(grown);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    f->boxes.shown.clear();
    importFile(grown, 2);
    QCOMPARE(f->boxes.shown[0].text,
             question(QStringLiteral(u"1 appuntamento da importare, 7 gi\u00E0 in archivio")));
    QCOMPARE(f->boxes.shown[1].text, QStringLiteral(u"\u00C8 stato importato 1 appuntamento."));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), once.size() + TScheda::RecordSize);
    QCOMPARE(after.left(once.size()), once);
    QCOMPARE(f->position(), QStringLiteral("10"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Fiera del mobile"));
    QCOMPARE(CardLinks::load(linksPath())->all().size(), 8);
}

void TestImport::eachBoxOpensOnceTheReadingIsOver()
{
    // A real box runs a loop of its own: whatever the reading's worker reports meanwhile is
    // delivered inside it. The reading has let go of its work before the window asks.
    int open = 0;
    const auto asARealBox = [&] {
        ++open;
        QVERIFY(f->editor()->findChildren<QFutureWatcherBase*>().isEmpty());
        Async::workers()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    QStringList expected;
    for (int round = 0; round < 4; ++round) {
        const int boxes = round == 0 ? 2 : 1;
        for (int i = 0; i < boxes; ++i)
            f->boxes.onNext(asARealBox);
        importFile(AnotherDiary, int(expected.size()) + boxes);
        if (round == 0)
            expected << question(QStringLiteral("7 appuntamenti da importare, 4 da una serie, "
                                                "fino al 01/03/2027"))
                     << sevenImported();
        else
            expected << QStringLiteral(u"Nessun appuntamento da importare: 7 gi\u00E0 in "
                                       u"archivio.");
        QCOMPARE(f->boxes.texts(), expected);
    }
    QCOMPARE(open, 5);
    QCOMPARE(CardLinks::load(linksPath())->all().size(), 7);
}

void TestImport::eventsWithoutUidsAreOneCardEach()
{
    // calcurse's export: no UID and no DTSTAMP; an appointment written twice, one in a series.
    const QString file = QStringLiteral(IMPORT_DATA "/calcurse.ics");
    const QByteArray before = f->folder.archiveBytes();
    importFile(file, 2);
    QCOMPARE(f->boxes.texts(),
             (QStringList{question(QStringLiteral("11 appuntamenti da importare, 4 da una serie, "
                                                  "fino al 10/03/2027")),
                          QStringLiteral("Sono stati importati 11 appuntamenti.")}));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), before.size() + 11 * TScheda::RecordSize);
    QStringList lines;
    for (int i = 0; i < 11; ++i) {
        const TScheda card = TScheda::decode(
            after.mid(before.size() + i * TScheda::RecordSize, TScheda::RecordSize));
        lines << Trim::text(card[TScheda::Data]) + u' ' + Trim::text(card[TScheda::Ora]) + u' ' +
                     Trim::text(card[TScheda::Causale]) + u' ' +
                     Trim::text(card[TScheda::Dettagli]);
    }
    QCOMPARE(lines, (QStringList{QStringLiteral("12/02/2027 : Tre "),
                                 QStringLiteral("17/02/2027 20:00 Corso di yoga "),
                                 QStringLiteral("24/02/2027 20:00 Corso di yoga "),
                                 QStringLiteral("03/03/2027 20:00 Corso di yoga "),
                                 QStringLiteral("10/03/2027 20:00 Corso di yoga "),
                                 QStringLiteral("10/02/2027 09:00 Uno "),
                                 QStringLiteral("11/02/2027 14:30 Due "),
                                 QStringLiteral("15/02/2027 18:00 Riunione di condominio "),
                                 QStringLiteral("16/02/2027 18:00 Riunione di condominio "),
                                 QStringLiteral("18/02/2027 10:00 Dentista Portare le lastre"),
                                 QStringLiteral("19/02/2027 10:00 Dentista ")}));

    // Again: each of them is known.
    f->boxes.shown.clear();
    importFile(file, 1);
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"Nessun appuntamento da importare: 11 gi\u00E0 in "
                                        u"archivio.")});
    QCOMPARE(f->folder.archiveBytes(), after);
}

void TestImport::aDeletedCardIsTakenInAgain()
{
    importFile(AnotherDiary, 2);
    // The whole day, card 4, deleted with Elimina.
    f->click("cmdPrimo");
    for (int i = 0; i < 3; ++i)
        f->click("cmdAvanti");
    QCOMPARE(f->position(), QStringLiteral("4"));
    f->boxes.shown.clear();
    f->click("cmdElimina");
    QCOMPARE(f->boxes.shown.size(), 1);
    const QByteArray deleted = f->folder.archiveBytes();
    QVERIFY(deleted.mid(3 * TScheda::RecordSize, TScheda::RecordSize) ==
            QByteArray(TScheda::RecordSize, '\0'));

    f->boxes.shown.clear();
    importFile(AnotherDiary, 2);
    QCOMPARE(f->boxes.shown[0].text,
             question(QStringLiteral(u"1 appuntamento da importare, 6 gi\u00E0 in archivio")));
    QCOMPARE(f->boxes.shown[1].text, QStringLiteral(u"\u00C8 stato importato 1 appuntamento."));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.left(deleted.size()), deleted); // the free slot stays free
    QVERIFY(after.sliced(deleted.size()) == expectedCards().at(1).encode());
    QCOMPARE(f->position(), QStringLiteral("10"));
    const auto link = CardLinks::load(linksPath())
                          ->find({QStringLiteral("b2e1c0de-0002@studioferri.esempio"), QString()});
    QVERIFY(link);
    QCOMPARE(link->card, qint64(10));
}

void TestImport::charactersTheArchiveLacksAreCounted()
{
    // A phone's two events with an emoji and Japanese, one with a text longer than its field,
    // and one in the code page.
    const QString path = f->folder.file(QStringLiteral("telefono.ics"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//IT\r\n"
              "BEGIN:VEVENT\r\nUID:festa@telefono\r\nDTSTAMP:20270101T000000Z\r\n"
              "DTSTART;VALUE=DATE:20270301\r\n"
              "SUMMARY:Caff\xC3\xA8 con Zo\xC3\xAB \xF0\x9F\x8E\x89 \xE2\x80\x94 "
              "\xE6\x9D\xB1\xE4\xBA\xAC\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:bar@telefono\r\nDTSTAMP:20270101T000000Z\r\n"
              "DTSTART;VALUE=DATE:20270302\r\nSUMMARY:Caff\xC3\xA8\r\n"
              "LOCATION:Caf\xC3\xA9 M\xC3\xBCller \xE2\x98\x95" +
              QByteArray(300, 'x') +
              "\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:banca@telefono\r\nDTSTAMP:20270101T000000Z\r\n"
              "DTSTART;VALUE=DATE:20270303\r\nSUMMARY:Banca \xE2\x82\xAC"
              "5\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    out.close();
    importFile(path, 2);
    QCOMPARE(f->boxes.shown[0].text,
             question(QStringLiteral(u"3 appuntamenti da importare, 2 con caratteri che "
                                     u"l'archivio non pu\u00F2 contenere")));
    QCOMPARE(f->boxes.shown[1].text,
             QStringLiteral(u"Sono stati importati 3 appuntamenti.\r\n\r\nIn 1 appuntamento un "
                            u"testo pi\u00F9 lungo del suo campo \u00E8 stato accorciato.\r\n\r\n"
                            u"In 2 appuntamenti un testo ha perso caratteri che l'archivio non "
                            u"pu\u00F2 contenere."));
    QCOMPARE(f->text("txtCausale"), QStringLiteral(u"Caff\u00E8 con Zo\u00EB ? \u2014 ??"));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(
        TScheda::decode(after.mid(3 * TScheda::RecordSize, TScheda::RecordSize))[TScheda::Luogo],
        QStringLiteral(u"Caf\u00E9 M\u00FCller ?") + QString(250 - 13, u'x'));
}

// An event that gives a required field nothing, its own notice and type a blank and no summary,
// comes in with what any card from outside gets there: never as a card the editor would refuse.
void TestImport::requiredFieldsLeftBlankTakeTheDefaults()
{
    const QString path = f->folder.file(QStringLiteral("in_bianco.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altra agenda//IT\r\n"
               "BEGIN:VEVENT\r\nUID:in-bianco@altra\r\nDTSTAMP:20270101T000000Z\r\n"
               "DTSTART;VALUE=DATE:20270215\r\nX-ORBELIA-AVVISO:%20\r\n"
               "X-ORBELIA-TIPOLOGIA:%20\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    const QByteArray before = f->folder.archiveBytes();

    importFile(path, 2);
    QCOMPARE(f->boxes.texts(),
             (QStringList{question(QStringLiteral("1 appuntamento da importare")),
                          QStringLiteral(u"\u00C8 stato importato 1 appuntamento.")}));
    QCOMPARE(f->folder.archiveBytes(),
             before + recordsOf({imported(QStringLiteral("15/02/2027"), QString(), QString(),
                                          QStringLiteral("0"), QStringLiteral("Calendario"),
                                          QStringLiteral("Appuntamento"))}));
}

void TestImport::linksThatDoNotReadStopTheImport()
{
    // Something else stands where the links are kept: the cards taken in before could not be
    // told from the file's appointments, so nothing is taken in.
    QVERIFY(QDir().mkdir(linksPath()));
    const QByteArray before = f->folder.archiveBytes();
    importFile(AnotherDiary, 1);
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    QCOMPARE(f->boxes.shown[0].text,
             QStringLiteral(u"Il file dei collegamenti con il calendario "
                            u"(Calendario_collegamenti.json) è danneggiato e non può essere "
                            u"letto: nessun appuntamento è stato importato."));
    QCOMPARE(f->folder.archiveBytes(), before);
    QVERIFY(QFileInfo(linksPath()).isDir());
    QCOMPARE(f->position(), QString());
}

void TestImport::whatIsNotTakenIn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("answers"); // to the boxes shown, in order: y(es), n(o), ok
    QTest::addColumn<QStringList>("texts");

    QTest::addRow("a table named .ics")
        << QStringLiteral(IMPORT_DATA "/non_calendario.ics") << QStringList{QStringLiteral("ok")}
        << QStringList{notACalendar()};
    QTest::addRow("a file that is gone")
        << QStringLiteral(IMPORT_DATA "/sparito.ics") << QStringList{QStringLiteral("ok")}
        << QStringList{notACalendar()};
    QTest::addRow("No to the question")
        << AnotherDiary << QStringList{QStringLiteral("n")}
        << QStringList{question(QStringLiteral("7 appuntamenti da importare, 4 da una serie, "
                                               "fino al 01/03/2027"))};
    QTest::addRow("a series every minute, No to the question")
        << QStringLiteral(IMPORT_DATA "/promemoria.ics") << QStringList{QStringLiteral("n")}
        << QStringList{question(QStringLiteral(
               u"1000 appuntamenti da importare, 1000 da una serie, entro il 19/01/2028, della "
               u"serie \u00ABPromemoria ogni minuto\u00BB vengono importati solo i primi "
               u"appuntamenti, al pi\u00F9 1000"))};
    // A byte over the most an import reads, all of it a hole in the file.
    const QString large = m_largeFolder.filePath(QStringLiteral("grande.ics"));
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(64LL * 1024 * 1024 + 1));
    QTest::addRow("a file over 64 MB")
        << large << QStringList{QStringLiteral("ok")} << QStringList{tooLarge()};
}

void TestImport::whatIsNotTakenIn()
{
    QFETCH(QString, file);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    const QByteArray before = f->folder.archiveBytes();
    QSignalSpy changed(f->editor(), &TfrmArchivio_Scadenze::archiveChanged);
    for (const QString& answer : answers)
        f->boxes.answerNext(answer == u"n"   ? MessageAnswer::No
                            : answer == u"y" ? MessageAnswer::Yes
                                             : MessageAnswer::Ok);
    importFile(file, int(texts.size()));
    QCOMPARE(f->boxes.texts(), texts);
    if (texts.first() == notACalendar() || texts.first() == tooLarge())
        QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    expectNothingWritten(before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(f->position(), QString());

    // Cancelling the file chooser asks nothing.
    f->boxes.shown.clear();
    FileChooser::setChooserForTesting([](const QString&, const QString&) { return QString(); });
    f->click("cmdImporta");
    QTest::qWait(50);
    QVERIFY(f->boxes.shown.isEmpty());
    QVERIFY(f->editor()->isEnabled());
}

void TestImport::aLongImportShowsHowFarAndAnnullaLeavesNothing_data()
{
    QTest::addColumn<QString>("how"); // "whole", or how the user stops it
    QTest::addRow("to the end") << QStringLiteral("whole");
    QTest::addRow("Annulla") << QStringLiteral("Annulla");
    QTest::addRow("Escape") << QStringLiteral("Escape");
}

void TestImport::aLongImportShowsHowFarAndAnnullaLeavesNothing()
{
    QFETCH(QString, how);
    constexpr int Events = 5000; // more than a write that shows nothing
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefono//IT\r\n";
    for (int i = 0; i < Events; ++i)
        text += "BEGIN:VEVENT\r\nUID:lungo-" + QByteArray::number(i) +
                "@telefono\r\nDTSTAMP:20270101T000000Z\r\nDTSTART;VALUE=DATE:20270301\r\n"
                "SUMMARY:Evento " +
                QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    const QString path = f->folder.file(QStringLiteral("lungo.ics"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    const QByteArray before = f->folder.archiveBytes();

    // Yes to the question; the write then waits until the progress window has been looked at.
    std::optional<HeldWorkers> held;
    f->boxes.onNext([&] { held.emplace(); });
    FileChooser::setChooserForTesting([&](const QString&, const QString&) { return path; });
    f->click("cmdImporta");
    QTRY_VERIFY(held.has_value());
    auto* progress = NAMED(ProgressWindow, f->editor(), "frmImportazioneInCorso");
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral(" Importazione in corso"));
    auto* label = NAMED(QLabel, progress, "lblAvanzamento");
    QCOMPARE(label->text(), QStringLiteral("Appuntamenti importati: 0 di 5000"));
    QCOMPARE(NAMED(QProgressBar, progress, "prgImportazione")->accessibleName(),
             QStringLiteral("Avanzamento dell'importazione"));
    QSignalSpy finished(progress, &QDialog::finished);
    if (how == u"Annulla")
        QTest::mouseClick(NAMED(QPushButton, progress, "btnAnnulla"), Qt::LeftButton);
    else if (how == u"Escape")
        QTest::keyClick(progress, Qt::Key_Escape);
    if (how != u"whole")
        QCOMPARE(label->text(), QStringLiteral(u"Annullamento dell'importazione\u2026"));
    held->release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    QTRY_VERIFY(!f->editor()->findChild<ProgressWindow*>());
    QVERIFY(f->editor()->isEnabled());

    if (how != u"whole") {
        QCOMPARE(finished[0][0].toInt(), int(QDialog::Rejected));
        QCOMPARE(f->boxes.shown.size(), 1); // the question alone: nothing to tell
        expectNothingWritten(before);
        QVERIFY(!QFile::exists(f->folder.archivePath() + QStringLiteral(".journal")));
        QCOMPARE(f->position(), QString());
        return;
    }
    QCOMPARE(finished[0][0].toInt(), int(QDialog::Accepted));
    QTRY_COMPARE(f->boxes.shown.size(), 2);
    QCOMPARE(f->boxes.shown[1].text, QStringLiteral("Sono stati importati 5000 appuntamenti."));
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), before.size() + Events * TScheda::RecordSize);
    QCOMPARE(Trim::text(TScheda::decode(after.last(TScheda::RecordSize))[TScheda::Causale]),
             QStringLiteral("Evento 4999"));
    QCOMPARE(CardLinks::load(linksPath())->all().size(), Events);
    QCOMPARE(f->position(), QStringLiteral("3"));
}

void TestImport::heldLockWritesNothing()
{
    const QByteArray before = f->folder.archiveBytes();
    auto holder = std::make_unique<LockHolder>(f->folder.archivePath(), QStringLiteral("ofd"));

    // The question, then, past the wait's limit, the editor gives up by itself and says why.
    importFile(AnotherDiary, 2);
    QVERIFY(holder->holding());
    QCOMPARE(f->boxes.shown[1].kind, MessageKind::Error);
    QVERIFY2(f->boxes.shown[1].text.startsWith(
                 QStringLiteral(u"Attenzione: l'archivio \u00E8 in uso da un altro programma")),
             qPrintable(f->boxes.shown[1].text));
    expectNothingWritten(before);
    QCOMPARE(f->position(), QString());

    // Once it is let go, the same file goes in whole.
    holder.reset();
    f->boxes.shown.clear();
    importFile(AnotherDiary, 2);
    QCOMPARE(f->boxes.shown[1].text, sevenImported());
    QVERIFY(f->folder.archiveBytes().sliced(before.size()) == recordsOf(expectedCards()));
}

void TestImport::fullDiskWritesNothing()
{
    if (m_canMount) {
        m_mounted = PrivateMount::mountSmallDisk(f->folder.path(), 64 * ::sysconf(_SC_PAGESIZE));
        QVERIFY(m_mounted);
    }
    f->folder.writeArchive(cardsBefore());
    const QByteArray before = f->folder.archiveBytes();
    // The folder takes nothing more: the disk filled to its last byte, or else files held to
    // their size.
    const QString filler = f->folder.file(QStringLiteral("riempitivo"));
    if (m_mounted) {
        const QByteArray path = QFile::encodeName(filler);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'r');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
    } else {
        PrivateMount::limitFileSize(quint64(before.size()));
    }

    importFile(AnotherDiary, 2);
    QCOMPARE(f->boxes.shown[1].kind, MessageKind::Error);
    // Said as it is: the disk is full.
    QCOMPARE(f->boxes.shown[1].text,
             QStringLiteral(u"Attenzione: il disco \u00E8 pieno: nessun appuntamento \u00E8 stato "
                            u"importato.\n\r\n\rLiberare spazio sul disco e riprovare."));
    PrivateMount::limitFileSize(RLIM_INFINITY);
    expectNothingWritten(before);
    QCOMPARE(f->position(), QString());
}

void TestImport::theChooserIsQtsOwnInItalian()
{
    QStringList seen;
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        seen << dialog->windowTitle() << dialog->nameFilters()
             << dialog->labelText(QFileDialog::Accept) << dialog->labelText(QFileDialog::Reject);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        dialog->reject();
    });
    f->click("cmdImporta");
    QCOMPARE(seen, (QStringList{QStringLiteral("Importa calendario"),
                                QStringLiteral("Calendario (*.ics)"), QStringLiteral("Apri"),
                                QStringLiteral("Annulla")}));
    QVERIFY(f->boxes.shown.isEmpty());
}

void TestImport::theCommandsNames()
{
    auto* command = f->control<QWidget>("cmdImporta");
    QVERIFY(command);
    QCOMPARE(command->accessibleName(), QStringLiteral("Importa calendario"));
    QCOMPARE(CommandKeys::keyOf(command), QKeySequence(QStringLiteral("Ctrl+I")));
}

int main(int argc, char** argv)
{
    // Writing past the file size limit fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool fallback = qgetenv("ORBELIA_FULL_DISK") == "fallback";
    const bool ownMounts = !fallback && PrivateMount::enter();
    QApplication app(argc, argv);
    TestImport test(ownMounts && PrivateMount::works());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_import.moc"
