#include "core/base/Clock.h"
#include "core/text/TypedDate.h"
#include "screens/editor/TfrmRipeti.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ScreenReaderLog.h"
#include "widgets/AccessibleCommand.h"
#include "widgets/PictureCommand.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

// "Ripeti appuntamento": its controls and their names, the line that says what will be made as
// the choices change, and the dates it hands back on Crea, or nothing.
class TestRipeti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsAndNames();
    void summaryFollowsTheChoices_data();
    void summaryFollowsTheChoices();
    void creaHandsBackTheDates();
    void annullaHandsBackNothing();
    void untilBeforeTheFirstRepetitionMakesNothing();
    void untilThatIsNoDateIsSaid();
    void untilFromThePicker();
    void aScreenReaderHearsEachChange_data();
    void aScreenReaderHearsEachChange();

private:
    // The dialog for a card of this date, shown and active.
    void open(QDate first);
    QString summary() const;
    void chooseInterval(const QString& text) const;
    void typeCount(int count) const;
    void typeUntil(const QString& text) const;
    void click(const char* name) const;

    std::unique_ptr<FakeMessageBoxes> m_boxes;
    std::unique_ptr<TfrmRipeti> m_dialog;
};

namespace {

// The controls a screen reader reads out that have no name, by their object names.
void findUnnamed(QAccessibleInterface* node, QStringList& unnamed)
{
    switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Graphic:
        if (node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (node->object() ? node->object()->objectName() : QString());
        break;
    default:
        break;
    }
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            findUnnamed(child, unnamed);
}

} // namespace

void TestRipeti::initTestCase()
{
    AccessibleCommand::installFactory();
    QAccessible::setActive(true);
}

void TestRipeti::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2027, 1, 10), QTime(9, 0)));
    m_boxes = std::make_unique<FakeMessageBoxes>();
}

void TestRipeti::cleanup()
{
    closeAllWindows();
    m_dialog.reset();
    m_boxes.reset();
    Clock::resetForTesting();
}

void TestRipeti::open(QDate first)
{
    m_dialog = std::make_unique<TfrmRipeti>(nullptr, first);
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    if (!QTest::qWaitForWindowActive(m_dialog.get()))
        QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
}

QString TestRipeti::summary() const
{
    const QLabel* label = named<QLabel>(m_dialog.get(), "lblRiepilogo");
    return label ? label->text() : QString();
}

void TestRipeti::click(const char* name) const
{
    if (QWidget* widget = named<QWidget>(m_dialog.get(), name))
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

// From the top of the list, down with the arrow key to the wanted line.
void TestRipeti::chooseInterval(const QString& text) const
{
    auto* list = named<QComboBox>(m_dialog.get(), "lstIntervallo");
    if (!list)
        return;
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->count() && list->currentText() != text; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), text);
}

void TestRipeti::typeCount(int count) const
{
    auto* spin = named<QSpinBox>(m_dialog.get(), "txtRipetizioni");
    if (!spin)
        return;
    spin->setFocus(Qt::TabFocusReason);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(count));
}

void TestRipeti::typeUntil(const QString& text) const
{
    // Choosing "Fino al" takes the keyboard to its date; a second time it is already there.
    click("optFinoAl");
    QWidget* field = QApplication::focusWidget();
    QCOMPARE(field ? field->objectName() : QString(), QStringLiteral("txtFinoAl"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void TestRipeti::controlsAndNames()
{
    open(QDate(2027, 1, 31));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral(" Ripeti appuntamento"));

    auto* list = NAMED(QComboBox, m_dialog.get(), "lstIntervallo");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->itemText(i);
    QCOMPARE(lines, (QStringList{u"Ogni giorno"_qs, u"Ogni settimana"_qs, u"Ogni due settimane"_qs,
                                 u"Ogni mese"_qs, u"Ogni tre mesi"_qs, u"Ogni sei mesi"_qs,
                                 u"Ogni anno"_qs}));
    QCOMPARE(list->currentText(), u"Ogni mese"_qs);
    QVERIFY(!list->isEditable());

    QCOMPARE(NAMED(QRadioButton, m_dialog.get(), "optRipetizioni")->text(),
             u"Numero di ripetizioni"_qs);
    QVERIFY(NAMED(QRadioButton, m_dialog.get(), "optRipetizioni")->isChecked());
    QCOMPARE(NAMED(QRadioButton, m_dialog.get(), "optFinoAl")->text(), u"Fino al"_qs);
    auto* count = NAMED(QSpinBox, m_dialog.get(), "txtRipetizioni");
    QCOMPARE(count->minimum(), 1);
    QCOMPARE(count->maximum(), 500);
    // Only the chosen end takes typing.
    QVERIFY(count->isEnabled());
    QVERIFY(!NAMED(QLineEdit, m_dialog.get(), "txtFinoAl")->isEnabled());
    click("optFinoAl");
    QVERIFY(!count->isEnabled());
    QVERIFY(NAMED(QLineEdit, m_dialog.get(), "txtFinoAl")->isEnabled());
    QCOMPARE(NAMED(QPushButton, m_dialog.get(), "btnCrea")->text(), u"Crea"_qs);
    QVERIFY(NAMED(QPushButton, m_dialog.get(), "btnCrea")->isDefault());
    QCOMPARE(NAMED(QPushButton, m_dialog.get(), "btnAnnulla")->text(), u"Annulla"_qs);

    // What a screen reader reads for each control.
    // A list that cannot be typed into reads its line; its label is told as its label.
    QAccessibleInterface* intervals = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(intervals->text(QAccessible::Name), u"Ogni mese"_qs);
    const auto labels = intervals->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0].first->object(), NAMED(QLabel, m_dialog.get(), "lblIntervallo"));
    QCOMPARE(labels[0].first->text(QAccessible::Name), u"Intervallo:"_qs);

    const std::pair<const char*, QString> names[] = {
        {"optRipetizioni", u"Numero di ripetizioni"_qs},
        {"txtRipetizioni", u"Numero di ripetizioni"_qs},
        {"optFinoAl", u"Fino al"_qs},
        {"txtFinoAl", u"Fino al"_qs},
        {"impFinoAl", u"Calendario"_qs},
        {"btnCrea", u"Crea"_qs},
        {"btnAnnulla", u"Annulla"_qs},
    };
    for (const auto& [name, spoken] : names) {
        QAccessibleInterface* control =
            QAccessible::queryAccessibleInterface(NAMED(QWidget, m_dialog.get(), name));
        QVERIFY(control);
        QVERIFY2(control->text(QAccessible::Name) == spoken,
                 qPrintable(QLatin1String(name) + u": " + control->text(QAccessible::Name)));
    }
    QStringList unnamed;
    findUnnamed(QAccessible::queryAccessibleInterface(m_dialog.get()), unnamed);
    QCOMPARE(unnamed, QStringList());
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(NAMED(PictureCommand, m_dialog.get(), "impFinoAl"));
    QCOMPARE(picture->role(), QAccessible::Button);
    QCOMPARE(picture->text(QAccessible::Description), u"Importa la data dal calendario."_qs);
}

void TestRipeti::summaryFollowsTheChoices_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("count");     // 0: "Fino al"
    QTest::addColumn<QString>("until"); // as typed
    QTest::addColumn<QString>("summary");

    QTest::addRow("as it opens") << QDate(2026, 12, 31) << QString() << -1 << QString()
                                 << u"12 appuntamenti, dal 31/01/2027 al 31/12/2027"_qs;
    QTest::addRow("one repetition") << QDate(2027, 1, 31) << u"Ogni mese"_qs << 1 << QString()
                                    << u"1 appuntamento, il 28/02/2027"_qs;
    QTest::addRow("three months") << QDate(2027, 1, 31) << u"Ogni tre mesi"_qs << 3 << QString()
                                  << u"3 appuntamenti, dal 30/04/2027 al 31/10/2027"_qs;
    QTest::addRow("every day, the most")
        << QDate(2027, 1, 1) << u"Ogni giorno"_qs << 500 << QString()
        << u"500 appuntamenti, dal 02/01/2027 al 15/05/2028"_qs;
    QTest::addRow("until, typed short")
        << QDate(2027, 1, 31) << u"Ogni mese"_qs << 0 << u"30/4/27"_qs
        << u"3 appuntamenti, dal 28/02/2027 al 30/04/2027"_qs;
    QTest::addRow("until, weeks") << QDate(2027, 12, 24) << u"Ogni settimana"_qs << 0
                                  << u"14012028"_qs
                                  << u"3 appuntamenti, dal 31/12/2027 al 14/01/2028"_qs;
    QTest::addRow("until, half typed") << QDate(2027, 1, 31) << u"Ogni mese"_qs << 0 << u"30/4/2"_qs
                                       << u"Indicare fino a quale data ripetere l'appuntamento, "
                                          u"ad esempio 31/12/2027, oppure sceglierla dal "
                                          u"calendario."_qs;
    QTest::addRow("until, before the first repetition")
        << QDate(2027, 1, 31) << u"Ogni mese"_qs << 0 << u"27/02/2027"_qs
        << u"Nessun appuntamento da creare: la prima ripetizione cadrebbe il 28/02/2027, dopo la "
           u"data indicata in \u201CFino al\u201D."_qs;
}

void TestRipeti::summaryFollowsTheChoices()
{
    QFETCH(QDate, first);
    QFETCH(QString, interval);
    QFETCH(int, count);
    QFETCH(QString, until);
    QFETCH(QString, summary);

    open(first);
    if (!interval.isEmpty())
        chooseInterval(interval);
    if (count > 0)
        typeCount(count);
    else if (count == 0)
        typeUntil(until);
    QCOMPARE(this->summary(), summary);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestRipeti::creaHandsBackTheDates()
{
    open(QDate(2027, 1, 31));
    chooseInterval(u"Ogni mese"_qs);
    typeCount(3);
    click("btnCrea");
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->dates(),
             (QList<QDate>{QDate(2027, 2, 28), QDate(2027, 3, 31), QDate(2027, 4, 30)}));
    QVERIFY(m_boxes->shown.isEmpty());

    // "Fino al" includes that day; Enter is Crea.
    open(QDate(2028, 2, 29));
    chooseInterval(u"Ogni anno"_qs);
    typeUntil(u"29/02/2032"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->dates(), (QList<QDate>{QDate(2029, 2, 28), QDate(2030, 2, 28),
                                              QDate(2031, 2, 28), QDate(2032, 2, 29)}));
}

void TestRipeti::annullaHandsBackNothing()
{
    open(QDate(2027, 1, 31));
    typeCount(3);
    click("btnAnnulla");
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_dialog->dates().isEmpty());
}

void TestRipeti::untilBeforeTheFirstRepetitionMakesNothing()
{
    open(QDate(2027, 1, 31));
    typeUntil(u"15/02/2027"_qs);
    click("btnCrea");
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Warning);
    QCOMPARE(m_boxes->shown[0].text,
             u"Nessun appuntamento da creare: la prima ripetizione cadrebbe il 28/02/2027, dopo "
             u"la data indicata in \u201CFino al\u201D."_qs);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_dialog->dates().isEmpty());
}

void TestRipeti::untilThatIsNoDateIsSaid()
{
    open(QDate(2027, 1, 31));
    // Leaving the field for another choice says it at once.
    typeUntil(u"31/02/2027"_qs);
    chooseInterval(u"Ogni settimana"_qs);
    QCOMPARE(m_boxes->texts(),
             QStringList{u"Attenzione: \u201C31/02/2027\u201D non \u00E8 una data valida.\r\n\r\n"
                         u"Scrivere la data come giorno, mese e anno, ad esempio 28/12/2026, "
                         u"oppure sceglierla dal calendario."_qs});
    QCOMPARE(m_boxes->shown[0].kind, MessageKind::Warning);

    // On the way to Crea, Crea says it, once, and makes nothing.
    m_boxes->shown.clear();
    click("txtFinoAl");
    click("btnCrea");
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->shown[0].text.contains(u"\u201C31/02/2027\u201D"_qs));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"txtFinoAl"_qs);

    m_boxes->shown.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    click("btnCrea");
    QCOMPARE(m_boxes->texts(),
             QStringList{u"Attenzione: per creare la serie \u00E8 necessario indicare fino a quale "
                         u"data ripetere l'appuntamento."_qs});
    QVERIFY(m_dialog->dates().isEmpty());

    // A date typed short is shown whole on leaving.
    m_boxes->shown.clear();
    typeUntil(u"5/3/27"_qs);
    chooseInterval(u"Ogni mese"_qs);
    QCOMPARE(NAMED(QLineEdit, m_dialog.get(), "txtFinoAl")->text(), u"05/03/2027"_qs);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestRipeti::untilFromThePicker()
{
    open(QDate(2027, 1, 31));
    bool opened = false;
    whenModalShown([&](QWidget* picker) {
        opened = true;
        // The picker starts on today.
        auto* calendar = NAMED(QCalendarWidget, picker, "calAppuntamenti");
        QCOMPARE(calendar->selectedDate(), QDate(2027, 1, 10));
        calendar->setSelectedDate(QDate(2027, 3, 31));
        auto* importa = NAMED(QPushButton, picker, "btnImportaData");
        QTest::mouseClick(importa, Qt::LeftButton, {}, importa->rect().center());
    });
    click("impFinoAl");
    QVERIFY(opened);
    QVERIFY(NAMED(QRadioButton, m_dialog.get(), "optFinoAl")->isChecked());
    QCOMPARE(NAMED(QLineEdit, m_dialog.get(), "txtFinoAl")->text(), u"31/03/2027"_qs);
    QCOMPARE(summary(), u"2 appuntamenti, dal 28/02/2027 al 31/03/2027"_qs);
}

void TestRipeti::aScreenReaderHearsEachChange_data()
{
    QTest::addColumn<QString>("keys"); // in the list of intervals: D(own), U(p), T(ab), F(ino al)
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("focus");

    QTest::addRow("Down") << u"D"_qs
                          << QStringList{u"Ogni tre mesi: 12 appuntamenti, dal 30/04/2027 al "
                                         u"31/01/2030"_qs}
                          << u"lstIntervallo"_qs;
    QTest::addRow("Down and Up")
        << u"DU"_qs
        << QStringList{u"Ogni tre mesi: 12 appuntamenti, dal 30/04/2027 al 31/01/2030"_qs,
                       u"Ogni mese: 12 appuntamenti, dal 28/02/2027 al 31/01/2028"_qs}
        << u"lstIntervallo"_qs;
    QTest::addRow("Tab") << u"T"_qs << QStringList() << u"optRipetizioni"_qs;
    // An impossible end is said on Tab, as in the editor, and the keyboard stays to mend it.
    QTest::addRow("Fino al, no such day") << u"F"_qs << QStringList() << u"txtFinoAl"_qs;
}

void TestRipeti::aScreenReaderHearsEachChange()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, said);
    QFETCH(QString, focus);

    open(QDate(2027, 1, 31));
    auto* list = NAMED(QComboBox, m_dialog.get(), "lstIntervallo");
    QCOMPARE(QApplication::focusWidget(), list);
    // The summary is the window's description; the list tells its value as it is reached.
    QCOMPARE(QAccessible::queryAccessibleInterface(m_dialog.get())->text(QAccessible::Description),
             summary());
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description),
             u"Ogni mese"_qs);
    ScreenReaderLog reader;
    for (const QChar key : keys) {
        if (key == u'D')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        else if (key == u'U')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        else if (key == u'T')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (key == u'F') {
            typeUntil(u"31/02/2027"_qs);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(m_boxes->texts(), QStringList{TypedDate::notADateText(u"31/02/2027")});
            QCOMPARE(m_boxes->shown[0].kind, MessageKind::Warning);
            QCOMPARE(named<QLineEdit>(m_dialog.get(), "txtFinoAl")->selectedText(),
                     u"31/02/2027"_qs);
        }
    }
    QCOMPARE(reader.said(), said);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(QAccessible::queryAccessibleInterface(m_dialog.get())->text(QAccessible::Description),
             summary());
}

QTEST_MAIN(TestRipeti)
#include "tst_ripeti.moc"
