#include "core/help/CommandShortcuts.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/editor/TfrmCalendario.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/help/TfrmInfo.h"
#include "screens/lists/SummaryList.h"
#include "screens/lists/TfrmTrovaScadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ProgramScreens.h"
#include "widgets/AccessibleCommand.h"
#include "widgets/PictureCommand.h"
#include "widgets/StatusLine.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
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
    void fieldsAreNamedByTheirLabels();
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
    // Described by its hint: the status line's where the screen has one, else its tooltip.
    const QString hint = picture->accessibleDescription();
    QCOMPARE(button->text(QAccessible::Description), hint.isEmpty() ? picture->toolTip() : hint);
    QVERIFY(!button->text(QAccessible::Description).isEmpty());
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
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m_program->boxes.shown.size(), 1);

    // And the next card: the position follows as with the mouse.
    auto* avanti = NAMED(PictureCommand, editor, "cmdAvanti");
    QSignalSpy next(avanti, &PictureCommand::clicked);
    accessible(avanti)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(next.count(), 1);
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
        QAccessibleInterface* read = accessible(control);
        if (read->role() == QAccessible::ComboBox) {
            // A list field reads its value as its name; its label is told as the relation, and
            // its text part is named by it.
            const auto labels = read->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.front().first->text(QAccessible::Name),
                     QString::fromLatin1(label) + u':');
            read = accessible(static_cast<QComboBox*>(control)->lineEdit());
        }
        QCOMPARE(read->text(QAccessible::Name), QString::fromLatin1(label));
    }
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
