#include "core/base/Clock.h"
#include "tests/screens/editor/EditorFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

// What keeps a card from being lost: the question before changes are left, and Elimina, which
// empties a card's record and leaves every other card its number.
class TestEditorSafety : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leavingAsksAboutChanges_data();
    void leavingAsksAboutChanges();
    void yesWhoseSaveIsRefusedStays();
    void duplicaAsksNothing();

    void deletingEmptiesTheRecord();
    void deletingAsksFirst_data();
    void deletingAsksFirst();
    void deletingTheLastShowsTheOneBeforeThenNone();
    void deletingANewCardEmptiesTheFields();
    void pagingStepsOverFreeSlots_data();
    void pagingStepsOverFreeSlots();

private:
    std::unique_ptr<EditorFixture> f;
};

namespace {

QString deleteQuestion()
{
    return QStringLiteral("Eliminare definitivamente la scheda corrente dall'archivio?");
}

QByteArray recordOf(const QByteArray& archive, int number)
{
    return archive.mid((number - 1) * TScheda::RecordSize, TScheda::RecordSize);
}

// The leaving actions as the user takes them, and the card number shown once they went on (the
// editor hidden: "closed").
struct Leaving
{
    const char* action;
    const char* goesTo;
};

} // namespace

Q_DECLARE_METATYPE(MessageAnswer)

void TestEditorSafety::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    f = std::make_unique<EditorFixture>();
}

void TestEditorSafety::cleanup()
{
    f.reset();
    Clock::resetForTesting();
}

void TestEditorSafety::leavingAsksAboutChanges_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("goesTo");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<MessageAnswer>("answer");

    const Leaving actions[] = {
        {"cmdAvanti", "3"}, {"cmdIndietro", "1"}, {"cmdPrimo", "1"},     {"cmdUltimo", "3"},
        {"cmdNuovo", ""},   {"picked", "1"},      {"cmdEsci", "closed"}, {"close box", "closed"},
    };
    for (const Leaving& leaving : actions) {
        const QString action = QString::fromLatin1(leaving.action);
        const QString goesTo = QString::fromLatin1(leaving.goesTo);
        QTest::addRow("%s, nothing changed", leaving.action)
            << action << goesTo << false << MessageAnswer::Ok;
        QTest::addRow("%s, Si saves", leaving.action)
            << action << goesTo << true << MessageAnswer::Yes;
        QTest::addRow("%s, No drops", leaving.action)
            << action << goesTo << true << MessageAnswer::No;
        QTest::addRow("%s, Annulla stays", leaving.action)
            << action << goesTo << true << MessageAnswer::Cancel;
        QTest::addRow("%s, Escape stays", leaving.action)
            << action << goesTo << true << MessageAnswer::Closed;
    }
}

void TestEditorSafety::leavingAsksAboutChanges()
{
    QFETCH(QString, action);
    QFETCH(QString, goesTo);
    QFETCH(bool, changed);
    QFETCH(MessageAnswer, answer);
    const QList<TScheda> cards = EditorFixture::numberedCards(3);
    f->folder.writeArchive(cards);
    f->click("cmdPrimo");
    f->click("cmdAvanti");
    QCOMPARE(f->position(), QStringLiteral("2"));
    if (changed)
        f->typeInto("txtNote", QStringLiteral(" e altro"));
    const QByteArray before = f->folder.archiveBytes();
    f->boxes.shown.clear();
    f->boxes.answerNext(answer);

    if (action == u"picked") // as a summary list or the search hands a card over
        f->editor()->showCard(1, cards[0]);
    else if (action == u"close box")
        f->editor()->close();
    else
        f->click(qPrintable(action));

    const QString edited = QStringLiteral("Nota della scheda 2 e altro");
    QStringList expected;
    if (changed)
        expected.append(EditorFixture::unsavedQuestion());
    if (answer == MessageAnswer::Yes)
        expected.append(QStringLiteral(
            "Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    QCOMPARE(f->boxes.texts(), expected);
    if (changed) {
        QCOMPARE(f->boxes.shown[0].kind, MessageKind::Confirmation);
        QCOMPARE(f->boxes.shown[0].buttons, MessageButtons::YesNoCancel);
    }

    const bool staying = answer == MessageAnswer::Cancel || answer == MessageAnswer::Closed;
    if (staying) {
        QVERIFY(f->editor()->isVisible());
        QCOMPARE(f->position(), QStringLiteral("2"));
        QCOMPARE(f->text("txtNote"), edited);
    } else if (goesTo == u"closed") {
        QVERIFY(!f->editor()->isVisible());
    } else {
        QCOMPARE(f->position(), goesTo);
        QCOMPARE(f->text("txtNote"),
                 goesTo.isEmpty() ? QString() : cards[goesTo.toInt() - 1][TScheda::Note]);
    }
    TScheda stored = cards[1];
    if (answer == MessageAnswer::Yes)
        stored[TScheda::Note] = edited;
    QCOMPARE(recordOf(f->folder.archiveBytes(), 2), stored.encode());
    if (answer != MessageAnswer::Yes)
        QCOMPARE(f->folder.archiveBytes(), before);
}

// Sì saves as Salva does: a new card without a date is refused with Salva's own warning, and
// the editor stays on it with every field as it was.
void TestEditorSafety::yesWhoseSaveIsRefusedStays()
{
    f->folder.writeArchive(EditorFixture::numberedCards(2));
    f->typeInto("txtCausale", QStringLiteral("Senza data"));
    f->boxes.answerNext(MessageAnswer::Yes);
    f->click("cmdAvanti");
    QCOMPARE(f->boxes.texts(),
             (QStringList{EditorFixture::unsavedQuestion(),
                          QStringLiteral(u"Attenzione: per salvare la scheda \u00E8 necessario "
                                         u"indicare la data dell'appuntamento.")}));
    QCOMPARE(f->position(), QString());
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Senza data"));
    QCOMPARE(f->folder.archiveBytes().size(), 2 * TScheda::RecordSize);
}

void TestEditorSafety::duplicaAsksNothing()
{
    f->folder.writeArchive(EditorFixture::numberedCards(2));
    f->click("cmdPrimo");
    f->typeInto("txtNote", QStringLiteral(" e altro"));
    f->click("cmdDuplica");
    QCOMPARE(f->boxes.texts().size(), 1); // its own information only
    QVERIFY(f->boxes.texts()[0].startsWith(QStringLiteral("E' ora possibile")));
    QCOMPARE(f->text("txtNote"), QStringLiteral("Nota della scheda 1 e altro"));
    // The duplicate is a new card not yet saved: leaving it asks.
    f->boxes.answerNext(MessageAnswer::Cancel);
    f->click("cmdNuovo");
    QCOMPARE(f->boxes.texts().last(), EditorFixture::unsavedQuestion());
}

void TestEditorSafety::deletingEmptiesTheRecord()
{
    const QList<TScheda> cards = EditorFixture::numberedCards(3);
    f->folder.writeArchive(cards);
    f->click("cmdPrimo");
    f->click("cmdAvanti");
    f->click("cmdElimina");

    QCOMPARE(f->boxes.texts(), QStringList{deleteQuestion()});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Confirmation);
    QCOMPARE(f->boxes.shown[0].buttons, MessageButtons::YesNoDefaultNo);
    const QByteArray after = f->folder.archiveBytes();
    QCOMPARE(after.size(), 3 * TScheda::RecordSize);
    QCOMPARE(recordOf(after, 1), cards[0].encode());
    QCOMPARE(recordOf(after, 2), QByteArray(TScheda::RecordSize, '\0'));
    QCOMPARE(recordOf(after, 3), cards[2].encode());
    // The next card is shown, with its own number.
    QCOMPARE(f->position(), QStringLiteral("3"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale 3"));
}

void TestEditorSafety::deletingAsksFirst_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addRow("No") << MessageAnswer::No;
    QTest::addRow("closed") << MessageAnswer::Closed;
}

void TestEditorSafety::deletingAsksFirst()
{
    QFETCH(MessageAnswer, answer);
    f->folder.writeArchive(EditorFixture::numberedCards(2));
    const QByteArray before = f->folder.archiveBytes();
    f->click("cmdPrimo");
    f->boxes.answerNext(answer);
    f->click("cmdElimina");
    QCOMPARE(f->boxes.texts(), QStringList{deleteQuestion()});
    QCOMPARE(f->folder.archiveBytes(), before);
    QCOMPARE(f->position(), QStringLiteral("1"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale 1"));
}

void TestEditorSafety::deletingTheLastShowsTheOneBeforeThenNone()
{
    f->folder.writeArchive(EditorFixture::numberedCards(2));
    f->click("cmdUltimo");
    f->click("cmdElimina");
    QCOMPARE(f->position(), QStringLiteral("1"));
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale 1"));
    f->click("cmdElimina");
    QCOMPARE(f->position(), QString());
    QCOMPARE(f->text("txtCausale"), QString());
    QCOMPARE(f->folder.archiveBytes(), QByteArray(2 * TScheda::RecordSize, '\0'));
    // No card is left: paging says so, and a new card takes the slot after the free ones.
    f->boxes.shown.clear();
    f->click("cmdPrimo");
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral("L'archivio non contiene nessuna scheda.")});
    f->fillRequired(QStringLiteral("Nuova"));
    f->click("cmdSalva");
    QCOMPARE(f->position(), QStringLiteral("3"));
}

void TestEditorSafety::deletingANewCardEmptiesTheFields()
{
    f->folder.writeArchive(EditorFixture::numberedCards(1));
    const QByteArray before = f->folder.archiveBytes();
    f->typeInto("txtCausale", QStringLiteral("Appena scritta"));
    f->click("cmdElimina");
    QCOMPARE(f->boxes.texts(), QStringList{deleteQuestion()});
    QCOMPARE(f->text("txtCausale"), QString());
    QCOMPARE(f->position(), QString());
    QCOMPARE(f->folder.archiveBytes(), before);
    f->click("cmdNuovo"); // nothing left to ask about
    QCOMPARE(f->boxes.texts().size(), 1);
}

void TestEditorSafety::pagingStepsOverFreeSlots_data()
{
    QTest::addColumn<QString>("start"); // the card shown first, empty for a new card
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("number");
    // Cards 1, 4 and 6 of 7 are in use: 2, 3, 5 and 7 are free.
    QTest::addRow("cmdPrimo") << "4"
                              << "cmdPrimo"
                              << "1";
    QTest::addRow("cmdAvanti over two") << "1"
                                        << "cmdAvanti"
                                        << "4";
    QTest::addRow("cmdAvanti from a new card") << ""
                                               << "cmdAvanti"
                                               << "1";
    QTest::addRow("cmdAvanti on the last in use") << "6"
                                                  << "cmdAvanti"
                                                  << "6";
    QTest::addRow("cmdIndietro over one") << "6"
                                          << "cmdIndietro"
                                          << "4";
    QTest::addRow("cmdIndietro over two") << "4"
                                          << "cmdIndietro"
                                          << "1";
    QTest::addRow("cmdUltimo over a free last slot") << "1"
                                                     << "cmdUltimo"
                                                     << "6";
}

void TestEditorSafety::pagingStepsOverFreeSlots()
{
    QFETCH(QString, start);
    QFETCH(QString, command);
    QFETCH(QString, number);
    QList<TScheda> cards = EditorFixture::numberedCards(7);
    for (int free : {2, 3, 5, 7})
        cards[free - 1] = TScheda();
    f->folder.writeArchive(cards);
    if (!start.isEmpty())
        f->editor()->showCard(start.toLongLong(), cards[start.toInt() - 1]);
    f->click(qPrintable(command));
    QCOMPARE(f->position(), number);
    QCOMPARE(f->text("txtCausale"), QStringLiteral("Causale %1").arg(number));
    QVERIFY(f->boxes.shown.isEmpty());
}

QTEST_MAIN(TestEditorSafety)
#include "tst_editorsafety.moc"
