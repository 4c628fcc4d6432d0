#include "core/base/Clock.h"
#include "core/text/TypedDate.h"
#include "screens/editor/TfrmCalendario.h"
#include "tests/screens/editor/EditorFixture.h"
#include "widgets/TMisc.h"
#include "widgets/TimeCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

// What each field of the card editor accepts, where Enter leads, what leaving a field does, and
// the date picker.
class TestFieldRules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enterMovesAlongTheChain();
    void keyFilters_data();
    void keyFilters();
    void editingKeysPassInNumberFields();
    void keysThatTypeNothingPass_data();
    void keysThatTypeNothingPass();
    void enterSelectsTheNextField();
    void timeIsChosenWithTheMouse();
    void timeIsChosenFromTheKeyboard();
    void timeIsTyped_data();
    void timeIsTyped();
    void typedTimeIsSaved();
    void leavingATimeFieldSaysAnInvalidTime();
    void leavingTheAmountNormalisesIt();
    void dateField_data();
    void dateField();
    void typedDateIsSaved();
    void escapeInTheDateFieldLeavesTheEditor();
    void pickerStartsOnTheFieldsDateAndImports();
    void pickerImportsOnlyForTheDateTag();
    void emailIsTrimmedWhileTyping();
    void focusButtonTrimsTheDate();

private:
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Types the keys into the focused widget: characters as typed, and '\n' Enter, '\t' Tab,
    // '\b' Backspace, '\x7f' Delete, '\x04' F4, '\x01' Alt+Down, '\x18' Up, '\x19' Down.
    void press(const QString& keys) const;

    std::unique_ptr<EditorFixture> f;
};

void TestFieldRules::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    f = std::make_unique<EditorFixture>();
}

void TestFieldRules::cleanup()
{
    f.reset();
    Clock::resetForTesting();
}

void TestFieldRules::enterMovesAlongTheChain()
{
    const QStringList chain = {QStringLiteral("txtOreApp"),   QStringLiteral("txtMinutiApp"),
                               QStringLiteral("txtAvviso"),   QStringLiteral("txtTipologia"),
                               QStringLiteral("txtCausale"),  QStringLiteral("txtDettagli"),
                               QStringLiteral("txtContatto"), QStringLiteral("txtTel"),
                               QStringLiteral("txtCel"),      QStringLiteral("txtEmail"),
                               QStringLiteral("txtLuogo"),    QStringLiteral("txtImporto"),
                               QStringLiteral("txtNote"),     QStringLiteral("txtData")};
    f->click("txtOreApp");
    QStringList visited = {focused()->objectName()};
    for (int i = 1; i < chain.size(); ++i) {
        QTest::keyClick(focused(), Qt::Key_Return);
        visited.append(focused()->objectName());
    }
    QCOMPARE(visited, chain);
    QVERIFY(f->boxes.shown.isEmpty());
    QCOMPARE(f->text("txtImporto"), QStringLiteral("0,00"));
}

void TestFieldRules::keyFilters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::addRow("notice takes digits only") << "txtAvviso"
                                              << "1a.-2 x,3"
                                              << "123";
    QTest::addRow("notice holds three digits") << "txtAvviso"
                                               << "98765"
                                               << "987";
    QTest::addRow("amount takes digits and comma") << "txtAmount"
                                                   << "12a,5.-x 0"
                                                   << "12,50";
    QTest::addRow("amount refuses signs and blanks") << "txtAmount"
                                                     << "-+ e."
                                                     << "";
}

void TestFieldRules::keyFilters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    const bool amount = field == u"txtAmount";
    const QByteArray name = amount ? QByteArray("txtImporto") : field.toLatin1();
    QWidget* widget = NAMED(QWidget, f->editor(), name.constData());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->clear();
    f->click(name.constData());
    QCOMPARE(focused(), widget);
    QTest::keyClicks(widget, typed);

    QApplication::clipboard()->setText(QStringLiteral("7x"));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier); // no pasting past the filter
    QCOMPARE(f->text(name.constData()), expected);
    QCOMPARE(focused(), widget);
}

void TestFieldRules::editingKeysPassInNumberFields()
{
    for (const char* name : {"txtAvviso", "txtImporto"}) {
        auto* field = NAMED(QLineEdit, f->editor(), name);
        field->clear();
        f->click(name);
        QTest::keyClicks(field, QStringLiteral("123"));
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Right);
        QTest::keyClicks(field, QStringLiteral("4"));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("534"));
    }
}

void TestFieldRules::keysThatTypeNothingPass_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("copied");

    // Each row: "12" typed, then Shift+Home selects it, Ctrl+C copies it, End, Ctrl+A selects all
    // and Ctrl+V pastes the clipboard over it (or is refused), Home and a digit.
    QTest::addRow("notice pastes digits") << "txtAvviso"
                                          << "45"
                                          << "945"
                                          << "12";
    QTest::addRow("notice refuses a pasted letter") << "txtAvviso"
                                                    << "4a"
                                                    << "912"
                                                    << "12";
    QTest::addRow("amount pastes digits and comma") << "txtImporto"
                                                    << "3,5"
                                                    << "93,5"
                                                    << "12";
    QTest::addRow("amount refuses a pasted sign") << "txtImporto"
                                                  << "-3"
                                                  << "912"
                                                  << "12";
}

void TestFieldRules::keysThatTypeNothingPass()
{
    QFETCH(QString, field);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QFETCH(QString, copied);

    const QByteArray name = field.toLatin1();
    auto* edit = NAMED(QLineEdit, f->editor(), name.constData());
    edit->clear();
    f->click(name.constData());
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("12"));
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("9"));
    QCOMPARE(edit->text(), expected);

    // Cut passes as well: what is left still obeys the filter.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void TestFieldRules::enterSelectsTheNextField()
{
    // The notice holds "0" on a new card: Enter from the minute brings the focus there with the
    // text selected, so 7 replaces it.
    f->click("txtMinutiApp");
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focused()->objectName(), QStringLiteral("txtAvviso"));
    QTest::keyClicks(focused(), QStringLiteral("7"));
    QCOMPARE(f->text("txtAvviso"), QStringLiteral("7"));
    // Into the amount's "0,00" from the place, and into an hour from the date's neighbours alike.
    f->click("txtLuogo");
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClicks(focused(), QStringLiteral("15"));
    QCOMPARE(f->text("txtImporto"), QStringLiteral("15"));
}

void TestFieldRules::timeIsChosenFromTheKeyboard()
{
    for (const auto& [opens, modifier] :
         {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
        auto* hour = NAMED(QComboBox, f->editor(), "txtOreApp");
        f->click("txtOreApp");
        hour->setCurrentIndex(-1);
        QTest::keyClick(hour, opens, modifier);
        QAbstractItemView* list = hour->view();
        QTRY_VERIFY(list->isVisible());
        list->setCurrentIndex(hour->model()->index(7, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(hour->currentText(), QStringLiteral("09"));
        QCOMPARE(focused(), hour);
    }
}

void TestFieldRules::timeIsChosenWithTheMouse()
{
    auto* hour = NAMED(QComboBox, f->editor(), "txtOreApp");
    QCOMPARE(hour->count(), 24);
    QCOMPARE(hour->itemText(23), QStringLiteral("23"));
    QCOMPARE(NAMED(QComboBox, f->editor(), "txtMinutiApp")->count(), 60);
    QCOMPARE(NAMED(QComboBox, f->editor(), "txtMinutiApp")->itemText(59), QStringLiteral("59"));

    // The arrow at the right end opens the list; a click on an entry chooses it.
    QTest::mouseClick(hour, Qt::LeftButton, {}, QPoint(hour->width() - 6, hour->height() / 2));
    QAbstractItemView* list = hour->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex nine = hour->model()->index(9, 0);
    list->scrollTo(nine);
    // The list takes no release right after it opened (the toolkit's guard against a double
    // click): the user clicks again until it chooses.
    const auto clickNine = [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(nine).center());
        return !list->isVisible();
    };
    QTRY_VERIFY(clickNine());
    QCOMPARE(hour->currentText(), QStringLiteral("09"));

    f->fillRequired(QStringLiteral("Dentista"));
    f->click("cmdSalva");
    QCOMPARE(NAMED(QLabel, f->editor(), "lblOra")->text(), QStringLiteral("09:00"));
    const QByteArray record = f->folder.archiveBytes();
    QCOMPARE(record.mid(11, 3), QByteArray("\x02"
                                           "09"));
    QCOMPARE(record.mid(17, 6), QByteArray("\x05"
                                           "09:00"));
}

void TestFieldRules::press(const QString& keys) const
{
    for (const QChar c : keys) {
        QWidget* target = focused();
        switch (c.unicode()) {
        case u'\n':
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case u'\t':
            QTest::keyClick(target, Qt::Key_Tab);
            break;
        case u'\b':
            QTest::keyClick(target, Qt::Key_Backspace);
            break;
        case u'\x7f':
            QTest::keyClick(target, Qt::Key_Delete);
            break;
        case u'\x04':
            QTest::keyClick(target, Qt::Key_F4);
            break;
        case u'\x01':
            QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
            break;
        case u'\x18':
            QTest::keyClick(target, Qt::Key_Up);
            break;
        case u'\x19':
            QTest::keyClick(target, Qt::Key_Down);
            break;
        default:
            QTest::keyClick(target, c.toLatin1());
        }
    }
}

void TestFieldRules::timeIsTyped_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");  // after a click into the field, which shows "00"
    QTest::addColumn<QString>("shown"); // before leaving
    QTest::addColumn<QString>("left");  // after Enter
    QTest::addColumn<QString>("next");  // where Enter led

    const auto row = [](const char* name, const char* field, const char* keys, const char* shown,
                        const char* left) {
        const bool hour = QByteArray(field) == "txtOreApp";
        QTest::addRow("%s", name) << QString::fromLatin1(field) << QString::fromLatin1(keys)
                                  << QString::fromLatin1(shown) << QString::fromLatin1(left)
                                  << (hour ? u"txtMinutiApp"_qs : u"txtAvviso"_qs);
    };
    row("one digit made whole", "txtOreApp", "9", "9", "09");
    row("two digits", "txtOreApp", "09", "09", "09");
    row("ten", "txtOreApp", "10", "10", "10");
    row("minutes", "txtMinutiApp", "30", "30", "30");
    row("one digit of a minute", "txtMinutiApp", "7", "7", "07");
    row("a third digit begins again", "txtOreApp", "123", "3", "03");
    // Said, and left to be mended where it was typed.
    row("no hour 24", "txtOreApp", "24", "24", "24");
    row("no minute 75", "txtMinutiApp", "75", "75", "75");
    row("letters and signs are not typed", "txtMinutiApp", "4a:-.5 ", "45", "45");
    row("Down steps up from 00", "txtOreApp", "\x19\x19", "02", "02");
    row("Up steps back", "txtMinutiApp", "\x19\x19\x19\x18", "02", "02");
    row("Up at 00 stays", "txtOreApp", "\x18", "00", "00");
    row("a typed digit steps on", "txtOreApp", "9\x19", "10", "10");
    row("Backspace edits", "txtOreApp", "12\b5", "15", "15");
}

void TestFieldRules::timeIsTyped()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    QFETCH(QString, next);

    const QByteArray name = field.toLatin1();
    auto* combo = NAMED(QComboBox, f->editor(), name.constData());
    f->click(name.constData());
    QCOMPARE(focused(), combo);
    press(keys);
    QCOMPARE(combo->currentText(), shown);
    QVERIFY(!combo->view()->isVisible());
    press(u"\n"_qs);
    QCOMPARE(combo->currentText(), left);
    if (combo->findText(left) >= 0) {
        QCOMPARE(focused()->objectName(), next);
        QVERIFY(f->boxes.shown.isEmpty());
        return;
    }
    QCOMPARE(focused(), combo);
    QCOMPARE(combo->lineEdit()->selectedText(), left);
    const auto part = field == u"txtOreApp" ? TimeCombo::Part::Hour : TimeCombo::Part::Minute;
    QCOMPARE(f->boxes.texts(), QStringList{TimeCombo::outOfRangeText(part, left)});
    QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
}

void TestFieldRules::typedTimeIsSaved()
{
    f->fillRequired(QStringLiteral("Riunione"));
    f->click("txtOreApp");
    press(u"10\n30"_qs);
    QCOMPARE(focused()->objectName(), QStringLiteral("txtMinutiApp"));
    // Saved while still in the minute: leaving it for the save takes the typed value too.
    f->click("cmdSalva");
    const QByteArray record = f->folder.archiveBytes();
    QCOMPARE(record.mid(11, 3), QByteArray("\x02"
                                           "10"));
    QCOMPARE(record.mid(14, 3), QByteArray("\x02"
                                           "30"));
    QCOMPARE(record.mid(17, 6), QByteArray("\x05"
                                           "10:30"));

    // F4 opens the list on the typed hour.
    f->click("txtOreApp");
    press(u"7\x04"_qs);
    auto* hour = NAMED(QComboBox, f->editor(), "txtOreApp");
    QTRY_VERIFY(hour->view()->isVisible());
    QCOMPARE(hour->view()->currentIndex().row(), 7);
    QTest::keyClick(hour->view(), Qt::Key_Escape);
    QTRY_VERIFY(!hour->view()->isVisible());
    QCOMPARE(hour->currentText(), QStringLiteral("07"));
}

void TestFieldRules::leavingATimeFieldSaysAnInvalidTime()
{
    TScheda card = appointment(QStringLiteral("02/04/2025"), QStringLiteral("07:07"),
                               QStringLiteral("1"), QStringLiteral("Prelievo"));
    card[TScheda::OreApp] = QStringLiteral("24");
    card[TScheda::MinutiApp] = QStringLiteral("7"); // one digit: made whole
    f->folder.writeArchive({card});
    f->click("cmdPrimo");

    // Tab says it and stays, the hour selected: the next digits mend it.
    f->click("txtOreApp");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(f->boxes.texts(),
             QStringList{TimeCombo::outOfRangeText(TimeCombo::Part::Hour, QStringLiteral("24"))});
    QCOMPARE(focused()->objectName(), QStringLiteral("txtOreApp"));
    press(u"9\t"_qs);
    QCOMPARE(f->text("txtOreApp"), QStringLiteral("09"));
    QCOMPARE(focused()->objectName(), QStringLiteral("txtMinutiApp"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(f->text("txtMinutiApp"), QStringLiteral("07"));

    // Salva takes no hour out of range either.
    f->boxes.shown.clear();
    f->click("txtOreApp");
    press(u"88"_qs);
    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(),
             QStringList{TimeCombo::outOfRangeText(TimeCombo::Part::Hour, QStringLiteral("88"))});
    QCOMPARE(focused()->objectName(), QStringLiteral("txtOreApp"));
    QCOMPARE(f->folder.archiveBytes().mid(11, 3), QByteArray("\x02"
                                                             "24"));
    press(u"9"_qs);
    f->boxes.shown.clear();
    f->click("cmdSalva");
    const QByteArray record = f->folder.archiveBytes();
    QCOMPARE(record.mid(11, 3), QByteArray("\x02"
                                           "09"));
    QCOMPARE(record.mid(14, 3), QByteArray("\x02"
                                           "07"));
    QCOMPARE(record.mid(17, 6), QByteArray("\x05"
                                           "09:07"));
}

void TestFieldRules::leavingTheAmountNormalisesIt()
{
    auto* amount = NAMED(QLineEdit, f->editor(), "txtImporto");
    amount->clear();
    f->click("txtImporto");
    QTest::keyClicks(amount, QStringLiteral("12,345"));
    QTest::keyClick(amount, Qt::Key_Return);
    QCOMPARE(amount->text(), QStringLiteral("12,35"));
    QCOMPARE(focused()->objectName(), QStringLiteral("txtNote"));

    // Longer than the typing limit once normalised: shown whole, stored cut to 15 characters.
    amount->clear();
    f->click("txtImporto");
    QTest::keyClicks(amount, QString(20, u'9'));
    QCOMPARE(amount->text(), QString(15, u'9'));
    QTest::keyClick(amount, Qt::Key_Tab);
    const QString nines = QString(15, u'9') + QStringLiteral(",00");
    QCOMPARE(amount->text(), nines);
    f->fillRequired(QStringLiteral("Acconto"));
    f->click("cmdSalva");
    QCOMPARE(amount->text(), nines);
    const QByteArray stored = QByteArray("\x0f") + QByteArray(15, '9');
    QCOMPARE(f->folder.archiveBytes().mid(995, 16), stored);

    // The typing limit is back once the program shows a card of its own.
    f->click("cmdNuovo");
    amount->clear();
    f->click("txtImporto");
    QTest::keyClicks(amount, QString(20, u'1'));
    QCOMPARE(amount->text(), QString(15, u'1'));
}

void TestFieldRules::dateField_data()
{
    QTest::addColumn<QString>("keys");    // typed after a click into the date of card 4
    QTest::addColumn<QString>("date");    // afterwards
    QTest::addColumn<QString>("refused"); // what was typed, where the warning told it
    QTest::addColumn<bool>("picker");     // opened
    QTest::addColumn<QString>("focus");   // afterwards

    // Card 4 holds 01/02/2025; today is 20/03/2025.
    const auto row = [](const char* name, const char* keys, const char* date, const char* refused,
                        bool picker, const char* focus) {
        QTest::addRow("%s", name) << QString::fromLatin1(keys) << QString::fromLatin1(date)
                                  << QString::fromLatin1(refused) << picker
                                  << QString::fromLatin1(focus);
    };
    row("whole date, Enter", "28/12/2026\n", "28/12/2026", "", false, "txtOreApp");
    row("single digits, short year, Enter", "5/1/27\n", "05/01/2027", "", false, "txtOreApp");
    row("eight digits, Tab", "28122026\t", "28/12/2026", "", false, "txtOreApp");
    row("day and month, Tab", "3/4\t", "03/04/2025", "", false, "txtOreApp");
    row("dots, Enter", "5.1.27\n", "05/01/2027", "", false, "txtOreApp");
    row("dashes, Tab", "5-1-27\t", "05/01/2027", "", false, "txtOreApp");
    // A refused date stays as typed, selected, and the keyboard with it: typing mends it.
    row("no such day, Enter", "31/02/2026\n", "31/02/2026", "31/02/2026", false, "txtData");
    row("no such day, Tab", "29/02/2027\t", "29/02/2027", "29/02/2027", false, "txtData");
    row("no such day, mended", "31/02/2026\n28/02/2026\n", "28/02/2026", "31/02/2026", false,
        "txtOreApp");
    row("no date at all, Enter", "1/2/3/4\n", "1/2/3/4", "1/2/3/4", false, "txtData");
    row("seven digits, Tab", "2812202\t", "2812202", "2812202", false, "txtData");
    row("two kinds of separator, Tab", "5.1/27\t", "5.1/27", "5.1/27", false, "txtData");
    row("letters are not typed", "domani\t", "01/02/2025", "", false, "txtOreApp");
    row("Backspace while typing edits", "28/12/2025\b7\n", "28/12/2027", "", false, "txtOreApp");
    row("typing emptied, Enter", "12\b\b\n", "", "", false, "txtOreApp");
    row("Backspace empties", "\b", "", "", false, "txtData");
    row("Delete empties", "\x7f", "", "", false, "txtData");
    row("Tab moves on", "\t", "01/02/2025", "", false, "txtOreApp");
    row("Enter opens the picker", "\n", "01/02/2025", "", true, "txtData");
    row("F4 opens the picker", "\x04", "01/02/2025", "", true, "txtData");
    row("Alt+Down opens the picker", "\x01", "01/02/2025", "", true, "txtData");
    row("Space types nothing", " ", "01/02/2025", "", false, "txtData");
    row("Space while typing types nothing", "5 /1\t", "05/01/2025", "", false, "txtOreApp");
}

void TestFieldRules::dateField()
{
    QFETCH(QString, keys);
    QFETCH(QString, date);
    QFETCH(QString, refused);
    QFETCH(bool, picker);
    QFETCH(QString, focus);

    f->editor()->showCard(4, appointment(QStringLiteral("01/02/2025"), QStringLiteral("10:00"),
                                         QStringLiteral("1"), QStringLiteral("Visita")));
    f->click("txtData");
    bool opened = false;
    QDate pickerStart;
    if (picker) {
        whenModalShown([&](QWidget* modal) {
            opened = qobject_cast<TfrmCalendario*>(modal) != nullptr;
            pickerStart = NAMED(QCalendarWidget, modal, "calAppuntamenti")->selectedDate();
            QPushButton* annulla = NAMED(QPushButton, modal, "btnAnnulla");
            QTest::mouseClick(annulla, Qt::LeftButton, {}, annulla->rect().center());
        });
    }
    press(keys);
    QCOMPARE(opened, picker);
    if (picker)
        QCOMPARE(pickerStart, QDate(2025, 2, 1)); // the date the field holds
    QCOMPARE(f->text("txtData"), date);
    if (refused.isEmpty()) {
        QVERIFY(f->boxes.shown.isEmpty());
    } else {
        QCOMPARE(f->boxes.texts(), QStringList{TypedDate::notADateText(refused)});
        QCOMPARE(f->boxes.shown[0].kind, MessageKind::Warning);
    }
    QCOMPARE(f->position(), QStringLiteral("4"));
    if (!picker)
        QCOMPARE(focused()->objectName(), focus);
}

void TestFieldRules::typedDateIsSaved()
{
    f->fillRequired(QStringLiteral("Visita"));
    // Typed and saved at once: the save takes the date whole.
    f->click("txtData");
    press(u"281226"_qs);
    f->click("cmdSalva");
    QCOMPARE(f->text("txtData"), QStringLiteral("28/12/2026"));
    QCOMPARE(f->folder.archiveBytes().left(11), QByteArray("\x0a"
                                                           "28/12/2026"));
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"La scheda corrente è stata inserita in archivio.")});

    // A day that does not exist is not saved: the warning, and the date as typed, selected.
    f->click("txtData");
    press(u"31/04/2027"_qs);
    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts().last(), TypedDate::notADateText(u"31/04/2027"));
    QCOMPARE(f->boxes.shown.size(), 2);
    QCOMPARE(f->text("txtData"), QStringLiteral("31/04/2027"));
    QCOMPARE(f->control<QLineEdit>("txtData")->selectedText(), QStringLiteral("31/04/2027"));
    QCOMPARE(focused()->objectName(), QStringLiteral("txtData"));
    QCOMPARE(f->folder.archiveBytes().left(11), QByteArray("\x0a"
                                                           "28/12/2026"));
}

void TestFieldRules::escapeInTheDateFieldLeavesTheEditor()
{
    QSignalSpy closed(f->editor(), &TfrmArchivio_Scadenze::closed);
    f->click("txtData");
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f->editor()->isVisible());
    QVERIFY(f->boxes.shown.isEmpty());
}

void TestFieldRules::pickerStartsOnTheFieldsDateAndImports()
{
    f->editor()->showCard(4, appointment(QStringLiteral("10/11/2024"), QStringLiteral("10:00"),
                                         QStringLiteral("1"), QStringLiteral("Visita")));
    QDate shown;
    f->clickOpening("impData", [&](QWidget* picker) {
        QCOMPARE(picker->windowTitle(), QStringLiteral(" Importazione data"));
        QCOMPARE(NAMED(QLabel, picker, "lblCampo001")->text(),
                 QStringLiteral("Importare una data:"));
        auto* calendar = NAMED(QCalendarWidget, picker, "calAppuntamenti");
        QCOMPARE(calendar->geometry(), QRect(24, 40, 182, 164));
        QCOMPARE(NAMED(QWidget, picker, "panContainer")->geometry(), QRect(11, 14, 230, 266));
        QPushButton* importa = NAMED(QPushButton, picker, "btnImportaData");
        QCOMPARE(importa->text(), QStringLiteral("Importa"));
        QCOMPARE(NAMED(QPushButton, picker, "btnAnnulla")->text(), QStringLiteral("Annulla"));
        shown = calendar->selectedDate();
        // From the 10th of November back two weeks and one day, with the arrow keys.
        auto* days = calendar->findChild<QTableView*>();
        QTest::keyClick(days, Qt::Key_Up);
        QTest::keyClick(days, Qt::Key_Up);
        QTest::keyClick(days, Qt::Key_Left);
        QTest::mouseClick(importa, Qt::LeftButton, {}, importa->rect().center());
    });
    QCOMPARE(shown, QDate(2024, 11, 10));
    QCOMPARE(f->text("txtData"), QStringLiteral("26/10/2024"));
    QCOMPARE(f->position(), QStringLiteral("4")); // the card is still card 4

    // A date being typed is where the picker starts; Annulla keeps the typing.
    f->click("txtData");
    press(u"5/3"_qs);
    f->clickOpening("impData", [&](QWidget* picker) {
        auto* calendar = NAMED(QCalendarWidget, picker, "calAppuntamenti");
        shown = calendar->selectedDate();
        calendar->setSelectedDate(QDate(2025, 12, 25));
        QPushButton* annulla = NAMED(QPushButton, picker, "btnAnnulla");
        QTest::mouseClick(annulla, Qt::LeftButton, {}, annulla->rect().center());
    });
    QCOMPARE(shown, QDate(2025, 3, 5));
    QCOMPARE(f->text("txtData"), QStringLiteral("5/3"));

    // An empty date: today.
    f->boxes.answerNext(MessageAnswer::No); // the typing is dropped
    f->click("cmdNuovo");
    f->clickOpening("impData", [&](QWidget* picker) {
        shown = NAMED(QCalendarWidget, picker, "calAppuntamenti")->selectedDate();
        picker->close();
    });
    QCOMPARE(shown, QDate(2025, 3, 20));
}

void TestFieldRules::pickerImportsOnlyForTheDateTag()
{
    TfrmCalendario picker(f->editor());
    picker.show();
    QPushButton* importa = NAMED(QPushButton, &picker, "btnImportaData");
    QTest::mouseClick(importa, Qt::LeftButton, {}, importa->rect().center());
    QVERIFY(!picker.isVisible());
    QCOMPARE(f->text("txtData"), QString());
}

void TestFieldRules::emailIsTrimmedWhileTyping()
{
    auto* email = NAMED(QLineEdit, f->editor(), "txtEmail");
    f->click("txtEmail");
    QTest::keyClick(email, Qt::Key_Space);
    QCOMPARE(email->text(), QString());
    QTest::keyClicks(email, QStringLiteral("anna@example.it "));
    QCOMPARE(email->text(), QStringLiteral("anna@example.it"));
    // A blank typed between two characters stays; one typed at the start goes at once.
    QTest::keyClick(email, Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(email, Qt::Key_Right);
    QTest::keyClick(email, Qt::Key_Space);
    QCOMPARE(email->text(), QStringLiteral("anna @example.it"));
    QTest::keyClick(email, Qt::Key_Home);
    QTest::keyClick(email, Qt::Key_Space);
    QCOMPARE(email->text(), QStringLiteral("anna @example.it"));
    QCOMPARE(email->cursorPosition(), 0);
    QTest::keyClicks(email, QStringLiteral("x"));
    QCOMPARE(email->text(), QStringLiteral("xanna @example.it"));

    f->click("btnEmail");
    email->clear();
    f->click("btnEmail");
    QCOMPARE(f->opened.targets, (QStringList{QStringLiteral("\"mailto:xanna%20@example.it\""),
                                             QStringLiteral("\"mailto:\"")}));

    // The field is the recipient and nothing else: a '?' or '&' in it adds no parameter.
    f->opened.targets.clear();
    QTest::keyClicks(email, QStringLiteral("x@y.it?attach=/etc/passwd&body=ciao&cc=z@w.it"));
    f->click("btnEmail");
    QCOMPARE(f->opened.targets,
             QStringList{QStringLiteral(
                 "\"mailto:x@y.it%3Fattach%3D%2Fetc%2Fpasswd%26body%3Dciao%26cc%3Dz@w.it\"")});
    const QUrl link = TMisc::urlFor(f->opened.targets.front());
    QVERIFY(!link.hasQuery());
    QCOMPARE(link.path(QUrl::FullyDecoded), email->text());
    QCOMPARE(link.toEncoded(),
             QByteArray("mailto:x@y.it%3Fattach%3D%2Fetc%2Fpasswd%26body%3Dciao%26cc%3Dz@w.it"));
}

void TestFieldRules::focusButtonTrimsTheDate()
{
    f->editor()->showCard(1, makeCard({{TScheda::Data, QStringLiteral(" 05/03/2025  ")}}));
    f->click("btnFocus");
    QCOMPARE(f->text("txtData"), QStringLiteral("05/03/2025"));
}

QTEST_MAIN(TestFieldRules)
#include "tst_fieldrules.moc"
