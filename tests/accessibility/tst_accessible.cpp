#include "core/help/CommandShortcuts.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/editor/TfrmCalendario.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/help/TfrmInfo.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/print/CardPrintWindow.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ProgramScreens.h"
#include "widgets/AccessibleCalendarDays.h"
#include "widgets/AccessibleCommand.h"
#include "widgets/LinkLabel.h"
#include "widgets/PictureCommand.h"
#include "widgets/StatusLine.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

// What a screen reader finds on each screen, read through Qt's accessibility interfaces as the
// desktop's bridge reads them: commands as buttons with their word, hint, press action and key;
// fields named by their labels; lists, grids, calendars and meaningful pictures named; decoration
// left out.
class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsAreButtons_data();
    void commandsAreButtons();
    void pressActionRunsTheCommand();
    void pressAnswersBeforeTheWindowOpens_data();
    void pressAnswersBeforeTheWindowOpens();
    void fieldsAreNamedByTheirLabels();
    void timeListsAreNamedByTheirLabels();
    void calendarDaysAreWholeDates();
    void calendarCellsFollowTheMonthShown_data();
    void calendarCellsFollowTheMonthShown();
    void listLinesAreReadWithoutPadding();
    void windowsAreFramesAndDialogs_data();
    void windowsAreFramesAndDialogs();
    void linksAreLinks();
    void cardNumberIsTold();
    void printWindowsAreRead();
    void everyControlIsNamedOrHidden_data();
    void everyControlIsNamedOrHidden();

private:
    std::unique_ptr<ProgramScreens> m_program;
};

namespace {

using Opener = std::function<std::unique_ptr<QWidget>(ProgramScreens&)>;

QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    if (!found)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return found;
}

bool isReadControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

// Each control a screen reader would read whose name is empty, with the path to it.
void findUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed)
{
    if (node->state().invisible)
        return;
    const QString here = path + u'/' + (node->object() ? node->object()->objectName() : QString()) +
                         u'(' + QString::number(node->role(), 16) + u')';
    if (isReadControl(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << here;
    // The cells of a list or a grid are named by their text; the header cells by their titles.
    if (qobject_cast<QAbstractItemView*>(node->object()))
        return;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i))
            findUnnamed(child, here, unnamed);
}

std::unique_ptr<QWidget> shown(std::unique_ptr<QWidget> window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("window not shown");
    return window;
}

} // namespace

void TestAccessible::initTestCase()
{
    AccessibleCommand::installFactory();
    QAccessible::setActive(true);
}

void TestAccessible::init()
{
    m_program = std::make_unique<ProgramScreens>();
}

void TestAccessible::cleanup()
{
    m_program.reset();
}

void TestAccessible::commandsAreButtons_data()
{
    QTest::addColumn<HelpTopic>("screen");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("shown");
    for (HelpTopic screen : {HelpTopic::CardEditor, HelpTopic::StartScreen, HelpTopic::Grids})
        for (const CommandShortcut& shortcut : commandShortcuts(screen))
            QTest::addRow("%d %s", int(screen), qPrintable(shortcut.command))
                << screen << shortcut.command << shortcut.word << shortcut.shown;
}

void TestAccessible::commandsAreButtons()
{
    QFETCH(HelpTopic, screen);
    QFETCH(QString, command);
    QFETCH(QString, word);
    QFETCH(QString, shown);

    std::unique_ptr<QWidget> grid;
    QWidget* window = screen == HelpTopic::CardEditor ? static_cast<QWidget*>(m_program->editor())
                      : screen == HelpTopic::StartScreen ? static_cast<QWidget*>(m_program->avvio())
                                                         : nullptr;
    if (!window) {
        grid = std::make_unique<TfrmExpImminenti>(m_program->avvio());
        window = grid.get();
    }
    auto* picture = NAMED(PictureCommand, window, qPrintable(command));
    QAccessibleInterface* button = accessible(picture);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), word);
    // Described by its hint, the status line's where the screen has one, else its tooltip, and
    // either way with its key.
    const QString hint = picture->accessibleDescription();
    const QString description = button->text(QAccessible::Description);
    if (hint.isEmpty())
        QCOMPARE(description, picture->toolTip());
    else
        QCOMPARE(QString(description).remove(QStringLiteral(" (") + shown + u')'), hint);
    QVERIFY2(description.contains(QStringLiteral(" (") + shown + u')'), qPrintable(description));
    QVERIFY(!button->state().focusable);
    QAccessibleActionInterface* actions = button->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{shown});
}

void TestAccessible::pressActionRunsTheCommand()
{
    // Salva on a blank card: the warning about the missing date is the command's own answer.
    TfrmArchivio_Scadenze* editor = m_program->editor();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto* salva = NAMED(PictureCommand, editor, "cmdSalva");
    QSignalSpy clicked(salva, &PictureCommand::clicked);
    accessible(salva)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(m_program->boxes.shown.size(), 1);

    // And the next card: the position follows as with the mouse.
    auto* avanti = NAMED(PictureCommand, editor, "cmdAvanti");
    QSignalSpy next(avanti, &PictureCommand::clicked);
    accessible(avanti)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(next.count(), 1);
}

void TestAccessible::pressAnswersBeforeTheWindowOpens_data()
{
    QTest::addColumn<QString>("window"); // the window the control is on
    QTest::addColumn<QString>("control");
    QTest::addRow("the editor's Guida") << "editor"
                                        << "cmdGuida";
    QTest::addRow("the editor's calendar") << "editor"
                                           << "impData";
    QTest::addRow("the start screen's Guida") << "start"
                                              << "imgGuida";
    QTest::addRow("the start screen's information") << "start"
                                                    << "imgInfo";
    QTest::addRow("the information's mail link") << "information"
                                                 << "lnkWeb";
}

// A press that opens a window waiting for the user answers first: the screen reader is not kept
// waiting, and the window opens right after.
void TestAccessible::pressAnswersBeforeTheWindowOpens()
{
    QFETCH(QString, window);
    QFETCH(QString, control);

    OpenedTargets opened;
    std::unique_ptr<QWidget> dialog;
    QWidget* on = nullptr;
    if (window == u"information") {
        dialog = shown(std::make_unique<TfrmInfo>(m_program->avvio()));
        on = dialog.get();
    } else {
        on = window == u"editor" ? static_cast<QWidget*>(m_program->editor())
                                 : static_cast<QWidget*>(m_program->avvio());
        on->show();
        QVERIFY(QTest::qWaitForWindowExposed(on));
    }
    auto* pressed = NAMED(Clickable, on, qPrintable(control));
    QSignalSpy clicked(pressed, &Clickable::clicked);
    bool opening = false;
    const bool opensAWindow = control != u"lnkWeb";
    if (opensAWindow)
        whenModalShown([&](QWidget* modal) {
            opening = true;
            modal->close();
        });
    accessible(pressed)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Back from the press: nothing has run yet.
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(clicked.count(), 1);
    if (opensAWindow)
        QTRY_VERIFY(opening);
    else
        QCOMPARE(opened.targets.size(), 1);
}

void TestAccessible::fieldsAreNamedByTheirLabels()
{
    const std::pair<const char*, const char*> editorFields[] = {
        {"txtData", "Data appuntamento"}, {"txtOreApp", "Ore"},
        {"txtMinutiApp", "Minuti"},       {"txtAvviso", "Giorni di preavviso"},
        {"txtTipologia", "Tipologia"},    {"txtCausale", "Causale"},
        {"txtDettagli", "Dettagli"},      {"txtContatto", "Persona / Ditta"},
        {"txtTel", "Telefono"},           {"txtCel", "Cellulare"},
        {"txtEmail", "E-mail"},           {"txtLuogo", "Luogo"},
        {"txtImporto", "Importo"},        {"txtNote", "Note"},
    };
    for (const auto& [field, label] : editorFields) {
        QWidget* control = NAMED(QWidget, m_program->editor(), field);
        QCOMPARE(accessible(control)->text(QAccessible::Name), QString::fromLatin1(label));
    }
    QVERIFY(accessible(NAMED(QWidget, m_program->editor(), "txtData"))
                ->text(QAccessible::Description)
                .contains(u"gg/mm/aaaa"));
    TfrmTrovaScadenze search(m_program->editor());
    QCOMPARE(accessible(NAMED(QWidget, &search, "txtData"))->text(QAccessible::Name),
             QStringLiteral("Data appuntamento (gg/mm/aaaa)"));
    QCOMPARE(accessible(NAMED(QWidget, &search, "txtContatto"))->text(QAccessible::Name),
             QStringLiteral("Persona / Ditta"));
    QCOMPARE(accessible(NAMED(QWidget, m_program->avvio(), "imgPresenti"))->role(),
             QAccessible::Graphic);
    QCOMPARE(accessible(NAMED(QWidget, m_program->avvio(), "imgPresenti"))->text(QAccessible::Name),
             QStringLiteral("Ci sono appuntamenti"));
    // Decoration is left out.
    for (const char* decoration : {"icoTitolo", "shpCorpo", "icoDecoro05", "btnFocus"})
        QVERIFY2(accessible(NAMED(QWidget, m_program->editor(), decoration))->state().invisible,
                 decoration);
}

void TestAccessible::timeListsAreNamedByTheirLabels()
{
    for (const auto& [field, label] : {std::pair{"txtOreApp", "Ore"}, {"txtMinutiApp", "Minuti"}}) {
        auto* combo = NAMED(QComboBox, m_program->editor(), field);
        combo->setEditText(QStringLiteral("07"));
        QAccessibleInterface* read = accessible(combo);
        QCOMPARE(read->role(), QAccessible::ComboBox);
        QCOMPARE(read->text(QAccessible::Name), QString::fromLatin1(label));
        QCOMPARE(read->text(QAccessible::Value), QStringLiteral("07"));
        // Its label is told as the relation too, and its parts are its list and its text.
        const auto labels = read->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), QString::fromLatin1(label) + u':');
        QCOMPARE(read->childCount(), 2);
        QCOMPARE(read->child(0)->object(), combo->view());
        QCOMPARE(read->child(1)->object(), combo->lineEdit());
        QCOMPARE(read->indexOfChild(read->child(1)), 1);
        QVERIFY(read->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
    }
}

void TestAccessible::calendarDaysAreWholeDates()
{
    TfrmCalendario picker(m_program->editor(), QDate(2026, 12, 25));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    auto* calendar = NAMED(QCalendarWidget, &picker, "calAppuntamenti");
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    QAccessibleInterface* grid = accessible(days);
    QCOMPARE(grid->role(), QAccessible::Table);
    QVERIFY(grid->tableInterface());
    QCOMPARE(grid->tableInterface()->rowCount(), 7);
    QCOMPARE(grid->tableInterface()->columnCount(), 7);
    // December 2026 begins on a Tuesday: the weekday heads, then Monday 30 November.
    QCOMPARE(grid->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), u"lunedì"_qs);
    QCOMPARE(grid->tableInterface()->cellAt(0, 0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(grid->tableInterface()->cellAt(1, 0)->text(QAccessible::Name),
             QStringLiteral("30 novembre 2026"));
    QCOMPARE(grid->tableInterface()->cellAt(1, 1)->text(QAccessible::Name),
             QStringLiteral("1 dicembre 2026"));
    const QList<QAccessibleInterface*> selected = grid->tableInterface()->selectedCells();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front()->text(QAccessible::Name), QStringLiteral("25 dicembre 2026"));
    QCOMPARE(grid->indexOfChild(selected.front()), 4 * 7 + 4);
    QCOMPARE(grid->child(4 * 7 + 4), selected.front());

    // The day the keyboard moves to is the grid's focused cell, under the position by which the
    // grid's own focus events count it.
    QApplication::setActiveWindow(&picker);
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Down);
    QAccessibleInterface* focused = grid->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("2 gennaio 2027"));
    QVERIFY(focused->state().focused && focused->state().selected);
    const QModelIndex current = days->currentIndex();
    QCOMPARE(grid->indexOfChild(focused), current.row() * 7 + current.column());
}

void TestAccessible::calendarCellsFollowTheMonthShown_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addRow("begins on a Tuesday") << QDate(2026, 12, 1);
    QTest::addRow("begins on a Monday") << QDate(2026, 6, 1);
    QTest::addRow("February of four whole weeks") << QDate(2027, 2, 1);
    QTest::addRow("begins on a Sunday") << QDate(2024, 9, 1);
    QTest::addRow("leap February") << QDate(2028, 2, 1);
}

// The whole date of each cell agrees with the day the calendar draws there.
void TestAccessible::calendarCellsFollowTheMonthShown()
{
    QFETCH(QDate, month);
    TfrmCalendario picker(m_program->editor(), month);
    auto* calendar = NAMED(QCalendarWidget, &picker, "calAppuntamenti");
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    QCOMPARE(calendar->monthShown(), month.month());
    bool sawTheFirst = false;
    for (int row = 1; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QDate date = AccessibleCalendarDays::dateAt(calendar, row, column);
            QCOMPARE(QString::number(date.day()),
                     days->model()->index(row, column).data().toString());
            sawTheFirst = sawTheFirst || date == month;
        }
    }
    QVERIFY(sawTheFirst);
}

void TestAccessible::listLinesAreReadWithoutPadding()
{
    TScheda card = appointment(QStringLiteral("05/04/2025"), QStringLiteral("10:15"),
                               QStringLiteral("2"), QStringLiteral("Dentista"));
    m_program->folder.writeArchive({card});
    std::unique_ptr<QWidget> list = shown(std::make_unique<TfrmConfermati>(m_program->editor()));
    QAccessibleInterface* lines = accessible(NAMED(QWidget, list.get(), "lstRecords"));
    QTRY_VERIFY(lines->childCount() > 0);
    QCOMPARE(lines->child(0)->text(QAccessible::Name),
             QStringLiteral("Data: 05/04/2025, Ora: 10:15, Causale: Dentista"));
}

void TestAccessible::windowsAreFramesAndDialogs_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const auto dialogRow = [](const char* tag, Opener open, const char16_t* caption) {
        QTest::addRow("%s", tag) << open << int(QAccessible::Dialog) << QString::fromUtf16(caption);
    };
    QTest::addRow("start screen") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        p.avvio()->show();
        return nullptr;
    }) << int(QAccessible::Window) << QStringLiteral(" Orbelia");
    QTest::addRow("editor") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        p.editor()->show();
        return nullptr;
    }) << int(QAccessible::Window)
                            << QStringLiteral(" Orbelia - Archivio Appuntamenti");
    dialogRow(
        "date picker",
        [](ProgramScreens& p) -> std::unique_ptr<QWidget> {
            return shown(std::make_unique<TfrmCalendario>(p.editor()));
        },
        u" Importazione data");
    dialogRow(
        "help",
        [](ProgramScreens& p) -> std::unique_ptr<QWidget> {
            return shown(std::make_unique<TfrmGuida>(p.avvio()));
        },
        u" Guida all'utilizzo del software");
    dialogRow(
        "card print",
        [](ProgramScreens& p) -> std::unique_ptr<QWidget> {
            return shown(std::make_unique<TfrmStampaScadenza>(p.editor(), TScheda()));
        },
        u" Stampa scheda");
    dialogRow(
        "search",
        [](ProgramScreens& p) -> std::unique_ptr<QWidget> {
            return shown(std::make_unique<TfrmTrovaScadenze>(p.editor()));
        },
        u" Trova appuntamenti in archivio");
}

// A window is read as a frame or a dialog with its caption, not as a nameless filler.
void TestAccessible::windowsAreFramesAndDialogs()
{
    QFETCH(Opener, open);
    QFETCH(int, role);
    QFETCH(QString, name);
    std::unique_ptr<QWidget> dialog = open(*m_program);
    QWidget* window = dialog ? dialog.get()
                      : role == QAccessible::Window && name.contains(u"Archivio")
                          ? static_cast<QWidget*>(m_program->editor())
                          : static_cast<QWidget*>(m_program->avvio());
    QAccessibleInterface* read = accessible(window);
    QCOMPARE(int(read->role()), role);
    QCOMPARE(read->text(QAccessible::Name), name);
}

void TestAccessible::linksAreLinks()
{
    TfrmGuida help(m_program->avvio());
    auto* link = NAMED(LinkLabel, &help, "lnkWeb");
    QAccessibleInterface* read = accessible(link);
    QCOMPARE(read->role(), QAccessible::Link);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Visualizza guida in formato PDF"));
    QVERIFY(read->state().focusable);
    QCOMPARE(read->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
}

// The card on screen is told by its number, its label's name changing with each command (the
// event a screen reader hears is checked through the desktop's bus, see atspi_read.py).
void TestAccessible::cardNumberIsTold()
{
    m_program->folder.writeArchive(
        {appointment(QStringLiteral("05/04/2025"), QStringLiteral("10:15"), QStringLiteral("2"),
                     QStringLiteral("Dentista"))});
    TfrmArchivio_Scadenze* editor = m_program->editor();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto* number = NAMED(QLabel, editor, "lblPosizione");
    QCOMPARE(accessible(number)->text(QAccessible::Name), QStringLiteral("Nuova scheda"));
    QTest::mouseClick(NAMED(QWidget, editor, "cmdPrimo"), Qt::LeftButton);
    QCOMPARE(accessible(number)->text(QAccessible::Name), QStringLiteral("Scheda numero 1"));
    QTest::mouseClick(NAMED(QWidget, editor, "cmdNuovo"), Qt::LeftButton);
    QCOMPARE(accessible(number)->text(QAccessible::Name), QStringLiteral("Nuova scheda"));
}

// The card print windows and the preview they open, with its tools.
void TestAccessible::printWindowsAreRead()
{
    TfrmStartup window(m_program->editor(),
                       appointment(QStringLiteral("05/04/2025"), QStringLiteral("10:15"),
                                   QStringLiteral("2"), QStringLiteral("Dentista")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList unnamed;
    findUnnamed(accessible(&window), QString(), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    // The pictures that carry words are read with them.
    QAccessibleInterface* note = accessible(NAMED(QWidget, &window, "icoInf02"));
    QCOMPARE(note->role(), QAccessible::Graphic);
    QVERIFY(note->text(QAccessible::Name).startsWith(u"Fare clic su Mostra anteprima"));
    QCOMPARE(accessible(NAMED(QWidget, &window, "icoInf01"))->role(), QAccessible::Graphic);

    QStringList tools;
    QString pages;
    whenModalShown([&](QWidget* preview) {
        QAccessibleInterface* bar = accessible(NAMED(QWidget, preview, "tlbAnteprima"));
        tools.append(bar->text(QAccessible::Name));
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* tool = bar->child(i);
            if (tool->role() != QAccessible::Client) // the separators
                tools.append(tool->text(QAccessible::Name));
        }
        pages = accessible(NAMED(QWidget, preview, "prvDocumento"))->text(QAccessible::Name);
        preview->close();
    });
    QTest::mouseClick(NAMED(QPushButton, &window, "btnStampa"), Qt::LeftButton);
    QCOMPARE(tools, (QStringList{u"Strumenti dell'anteprima"_qs, u"Altri strumenti"_qs,
                                 u"Stampa"_qs, u"Riduci"_qs, u"Ingrandisci"_qs, u"Pagina intera"_qs,
                                 u"Miniature"_qs, u"Schermo intero"_qs, u"Chiudi"_qs}));
    QCOMPARE(pages, QStringLiteral("Pagine del documento"));
}

void TestAccessible::everyControlIsNamedOrHidden_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addRow("start screen") << Opener(
        [](ProgramScreens&) -> std::unique_ptr<QWidget> { return nullptr; });
    QTest::addRow("editor") << Opener(
        [](ProgramScreens&) -> std::unique_ptr<QWidget> { return nullptr; });
    QTest::addRow("grid") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmExpMensili>(p.avvio()));
    });
    QTest::addRow("archive grid") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmExpScadenzario>(p.editor()));
    });
    QTest::addRow("summary list") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmAssolti>(p.editor()));
    });
    QTest::addRow("search") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmTrovaScadenze>(p.editor()));
    });
    QTest::addRow("date picker") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmCalendario>(p.editor()));
    });
    QTest::addRow("help") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmGuida>(p.avvio()));
    });
    QTest::addRow("information") << Opener([](ProgramScreens& p) -> std::unique_ptr<QWidget> {
        return shown(std::make_unique<TfrmInfo>(p.avvio()));
    });
}

void TestAccessible::everyControlIsNamedOrHidden()
{
    QFETCH(Opener, open);
    std::unique_ptr<QWidget> dialog = open(*m_program);
    QWidget* window = dialog.get();
    if (!window) {
        window = QString::fromLatin1(QTest::currentDataTag()) == u"editor"
                     ? static_cast<QWidget*>(m_program->editor())
                     : static_cast<QWidget*>(m_program->avvio());
        shown(std::unique_ptr<QWidget>(window)).release();
    }
    QStringList unnamed;
    findUnnamed(accessible(window), QString(), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
