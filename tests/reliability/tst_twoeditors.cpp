#include "core/archive/RecordView.h"
#include "core/base/Clock.h"
#include "tests/screens/editor/EditorFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

// Two copies of the program show the same card: the second save of a card that the other copy
// changed since it was read asks before it overwrites that change; a deletion of such a card asks
// too, and a save of a card the other copy deleted asks before it brings the card back.
class TestTwoEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondSaveAsks_data();
    void secondSaveAsks();
    void ownSavesAndAppendsNeverAsk();
    void deletingAChangedCardAsks_data();
    void deletingAChangedCardAsks();
    void savingADeletedCardAsks_data();
    void savingADeletedCardAsks();
};

namespace {

const QString Question = QStringLiteral(
    u"Attenzione: la scheda \u00E8 stata modificata da un'altra copia di Orbelia dopo essere "
    u"stata aperta.\r\n\r\nSovrascrivere le modifiche dell'altra copia?");
const QString Changed =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString Inserted = QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.");
const QString DeleteQuestion =
    QStringLiteral("Eliminare definitivamente la scheda corrente dall'archivio?");
const QString DeleteChangedQuestion = QStringLiteral(
    u"Attenzione: la scheda \u00E8 stata modificata da un'altra copia di Orbelia dopo essere "
    u"stata aperta.\r\n\r\nEliminarla comunque, con le modifiche dell'altra copia?");
const QString SaveDeletedQuestion = QStringLiteral(
    u"Attenzione: la scheda \u00E8 stata eliminata da un'altra copia di Orbelia dopo essere "
    u"stata aperta.\r\n\r\nSalvarla di nuovo in archivio?");

QByteArray recordOf(const QByteArray& archive, qint64 number)
{
    return archive.mid((number - 1) * TScheda::RecordSize, TScheda::RecordSize);
}

void click(QWidget* editor, const char* name)
{
    QWidget* widget = NAMED(QWidget, editor, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Makes the editor the active window and types text over a field.
void typeOver(QWidget* editor, const char* name, const QString& text)
{
    QApplication::setActiveWindow(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto* field = NAMED(QLineEdit, editor, name);
    click(editor, name);
    QTest::keyClick(field, Qt::Key_End);
    for (qsizetype i = field->text().size(); i > 0; --i)
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

QString text(QWidget* editor, const char* name)
{
    const auto* edit = named<QLineEdit>(editor, name);
    return edit ? edit->text() : QString();
}

// The second copy: another editor over the same program folder.
std::unique_ptr<TfrmArchivio_Scadenze> secondCopy()
{
    auto editor = std::make_unique<TfrmArchivio_Scadenze>();
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        qFatal("the second editor did not show");
    return editor;
}

} // namespace

void TestTwoEditors::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
}

void TestTwoEditors::cleanup()
{
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestTwoEditors::secondSaveAsks_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addRow("Si overwrites") << true;
    QTest::addRow("No keeps the other copy's change") << false;
}

void TestTwoEditors::secondSaveAsks()
{
    QFETCH(bool, overwrite);
    EditorFixture a;
    a.folder.writeArchive(EditorFixture::numberedCards(2));
    const auto b = secondCopy();
    click(b.get(), "cmdPrimo");
    a.click("cmdPrimo");

    typeOver(a.editor(), "txtDettagli", QStringLiteral("Dettagli di A"));
    a.click("cmdSalva");
    QCOMPARE(a.boxes.texts(), QStringList{Changed});

    typeOver(b.get(), "txtLuogo", QStringLiteral("Luogo di B"));
    a.boxes.shown.clear();
    a.boxes.answerNext(overwrite ? MessageAnswer::Yes : MessageAnswer::No);
    const QByteArray beforeB = a.folder.archiveBytes();
    click(b.get(), "cmdSalva");
    QCOMPARE(a.boxes.texts(),
             QStringList(overwrite ? QStringList{Question, Changed} : QStringList{Question}));
    QCOMPARE(a.boxes.shown[0].kind, MessageKind::Confirmation);
    QCOMPARE(a.boxes.shown[0].buttons, MessageButtons::YesNo);

    const QByteArray after = a.folder.archiveBytes();
    const RecordView first(QByteArrayView(after).first(TScheda::RecordSize));
    QCOMPARE(first.text(TScheda::Luogo), overwrite ? QStringLiteral("Luogo di B") : QString());
    QCOMPARE(first.text(TScheda::Dettagli),
             overwrite ? QString() : QStringLiteral("Dettagli di A"));
    if (!overwrite)
        QCOMPARE(after, beforeB);
    QCOMPARE(after.mid(TScheda::RecordSize), beforeB.mid(TScheda::RecordSize));
    // The screen keeps what the user typed, to compare or to keep with Duplica.
    QCOMPARE(text(b.get(), "txtLuogo"), QStringLiteral("Luogo di B"));
    QCOMPARE(text(b.get(), "txtDettagli"), QString());
    QCOMPARE(NAMED(QLabel, b.get(), "lblPosizione")->text(), QStringLiteral("1"));
}

void TestTwoEditors::ownSavesAndAppendsNeverAsk()
{
    EditorFixture b;
    b.folder.writeArchive(EditorFixture::numberedCards(2));
    const auto a = secondCopy();
    click(a.get(), "cmdUltimo");
    b.click("cmdUltimo");

    // A saves card 2 twice: its own first save is what the second one expects to find.
    typeOver(a.get(), "txtNote", QStringLiteral("Prima nota di A"));
    click(a.get(), "cmdSalva");
    typeOver(a.get(), "txtNote", QStringLiteral("Seconda nota di A"));
    click(a.get(), "cmdSalva");
    // B, on the card A changed, keeps its own version as a new card.
    QApplication::setActiveWindow(b.editor());
    QVERIFY(QTest::qWaitForWindowActive(b.editor()));
    b.click("cmdDuplica");
    b.pickDate(QDate(2025, 4, 2));
    b.click("cmdSalva");
    QCOMPARE(b.boxes.texts(),
             QStringList({Changed, Changed,
                          QStringLiteral("E' ora possibile apportare le proprie modifiche alla "
                                         "scheda corrente.\n\r\n\rAl termine premere Salva per "
                                         "inserire la scheda in archivio."),
                          Inserted}));
    QCOMPARE(b.position(), QStringLiteral("3"));
    const QByteArray after = b.folder.archiveBytes();
    QCOMPARE(RecordView(QByteArrayView(after).sliced(TScheda::RecordSize, TScheda::RecordSize))
                 .text(TScheda::Note),
             QStringLiteral("Seconda nota di A"));
    QCOMPARE(RecordView(QByteArrayView(after).sliced(2 * TScheda::RecordSize)).text(TScheda::Note),
             QStringLiteral("Nota della scheda 2"));
}

void TestTwoEditors::deletingAChangedCardAsks_data()
{
    QTest::addColumn<bool>("deleteAnyway");
    QTest::addRow("Si deletes it") << true;
    QTest::addRow("No keeps the other copy's change") << false;
}

void TestTwoEditors::deletingAChangedCardAsks()
{
    QFETCH(bool, deleteAnyway);
    EditorFixture a;
    a.folder.writeArchive(EditorFixture::numberedCards(2));
    const auto b = secondCopy();
    click(b.get(), "cmdPrimo");
    a.click("cmdPrimo");

    typeOver(a.editor(), "txtDettagli", QStringLiteral("Dettagli di A"));
    a.click("cmdSalva");
    const QByteArray changedByA = a.folder.archiveBytes();
    a.boxes.shown.clear();

    a.boxes.answerNext(MessageAnswer::Yes);
    a.boxes.answerNext(deleteAnyway ? MessageAnswer::Yes : MessageAnswer::No);
    click(b.get(), "cmdElimina");
    QCOMPARE(a.boxes.texts(), QStringList({DeleteQuestion, DeleteChangedQuestion}));
    QCOMPARE(a.boxes.shown[1].buttons, MessageButtons::YesNo);
    const QByteArray after = a.folder.archiveBytes();
    QCOMPARE(after.size(), changedByA.size());
    if (deleteAnyway) {
        QCOMPARE(recordOf(after, 1), TScheda().encode());
        QCOMPARE(NAMED(QLabel, b.get(), "lblPosizione")->text(), QStringLiteral("2"));
    } else {
        QCOMPARE(after, changedByA);
        // B now shows the card as A left it.
        QCOMPARE(NAMED(QLabel, b.get(), "lblPosizione")->text(), QStringLiteral("1"));
        QCOMPARE(text(b.get(), "txtDettagli"), QStringLiteral("Dettagli di A"));
    }
}

void TestTwoEditors::savingADeletedCardAsks_data()
{
    QTest::addColumn<bool>("saveAgain");
    QTest::addRow("Si saves it again in its place") << true;
    QTest::addRow("No leaves it deleted") << false;
}

void TestTwoEditors::savingADeletedCardAsks()
{
    QFETCH(bool, saveAgain);
    EditorFixture a;
    a.folder.writeArchive(EditorFixture::numberedCards(3));
    const auto b = secondCopy();
    click(b.get(), "cmdUltimo");
    click(b.get(), "cmdIndietro");
    a.click("cmdUltimo");
    a.click("cmdIndietro");

    a.boxes.answerNext(MessageAnswer::Yes);
    a.click("cmdElimina");
    const QByteArray deletedByA = a.folder.archiveBytes();
    QCOMPARE(recordOf(deletedByA, 2), TScheda().encode());
    a.boxes.shown.clear();

    typeOver(b.get(), "txtLuogo", QStringLiteral("Luogo di B"));
    a.boxes.answerNext(saveAgain ? MessageAnswer::Yes : MessageAnswer::No);
    click(b.get(), "cmdSalva");
    QCOMPARE(a.boxes.texts(), saveAgain ? QStringList({SaveDeletedQuestion, Changed})
                                        : QStringList{SaveDeletedQuestion});
    const QByteArray after = a.folder.archiveBytes();
    if (saveAgain) {
        QCOMPARE(RecordView(QByteArrayView(after).sliced(TScheda::RecordSize, TScheda::RecordSize))
                     .text(TScheda::Luogo),
                 QStringLiteral("Luogo di B"));
        QCOMPARE(NAMED(QLabel, b.get(), "lblPosizione")->text(), QStringLiteral("2"));
    } else {
        QCOMPARE(after, deletedByA);
    }
}

QTEST_MAIN(TestTwoEditors)
#include "tst_twoeditors.moc"
