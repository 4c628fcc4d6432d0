#include "core/base/Maker.h"
#include "core/help/CommandShortcuts.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/help/TfrmInfo.h"
#include "screens/help/TfrmSplash.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ProgramScreens.h"
#include "widgets/CommandKeys.h"
#include "widgets/PictureCommand.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

// Each picture command from the keyboard: its key runs it wherever the focus is on its window,
// its tooltip shows the key, and the window's keys are all different.
class TestCommandKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyRunsTheCommand_data();
    void keyRunsTheCommand();
    void eachWindowsKeysDiffer_data();
    void eachWindowsKeysDiffer();
    void linksAreReachedWithTab_data();
    void linksAreReachedWithTab();

private:
    QWidget* window(HelpTopic screen);

    std::unique_ptr<ProgramScreens> m_program;
    std::unique_ptr<ExportGrid> m_grid;
};

namespace {

// The commands that open a modal window, closed again as soon as it shows.
const QSet<QString> opensAWindow = {
    u"cmdTrova"_qs,   u"cmdAnteprima"_qs, u"cmdStampa"_qs, u"cmdAssolti"_qs, u"cmdDaAssolvere"_qs,
    u"cmdScaduti"_qs, u"cmdEsporta"_qs,   u"cmdGuida"_qs,  u"impData"_qs,    u"btnGiorno"_qs,
    u"btnMese"_qs,    u"btnExcel"_qs,     u"imgGuida"_qs,  u"imgInfo"_qs,    u"imgCopyright"_qs,
    u"btnStampa"_qs,  u"cmdImporta"_qs,
};

void press(QWidget* target, const QKeySequence& key)
{
    const QKeyCombination combination = key[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

} // namespace

void TestCommandKeys::init()
{
    m_program = std::make_unique<ProgramScreens>();
}

void TestCommandKeys::cleanup()
{
    m_grid.reset();
    m_program.reset();
}

QWidget* TestCommandKeys::window(HelpTopic screen)
{
    QWidget* shown = nullptr;
    switch (screen) {
    case HelpTopic::CardEditor:
        shown = m_program->editor();
        break;
    case HelpTopic::StartScreen:
        shown = m_program->avvio();
        break;
    case HelpTopic::ArchiveExport:
    case HelpTopic::Grids:
        if (screen == HelpTopic::Grids)
            m_grid = std::make_unique<TfrmExpImminenti>(m_program->avvio());
        else
            m_grid = std::make_unique<TfrmExpScadenzario>(m_program->avvio());
        shown = m_grid.get();
        break;
    }
    shown->show();
    QApplication::setActiveWindow(shown);
    if (!QTest::qWaitForWindowActive(shown))
        qFatal("window not active");
    // A grid's commands wait for its rows, which come from a worker.
    if (!QTest::qWaitFor([&] { return !reading(shown); }))
        qFatal("the rows did not come");
    return shown;
}

void TestCommandKeys::keyRunsTheCommand_data()
{
    QTest::addColumn<HelpTopic>("screen");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("focus"); // a field that has the focus meanwhile

    const std::pair<HelpTopic, const char*> screens[] = {
        {HelpTopic::CardEditor, "editor"},
        {HelpTopic::StartScreen, "start"},
        {HelpTopic::Grids, "grid"},
        {HelpTopic::ArchiveExport, "archive"},
    };
    for (const auto& [screen, label] : screens) {
        for (const CommandShortcut& shortcut : commandShortcuts(screen)) {
            const QString focus = screen == HelpTopic::CardEditor    ? u"txtCausale"_qs
                                  : screen == HelpTopic::StartScreen ? u"calAppuntamenti"_qs
                                                                     : u"grdRecords"_qs;
            QTest::addRow("%s %s", label, qPrintable(shortcut.command))
                << screen << shortcut.command << shortcut.key << shortcut.shown << focus;
        }
    }
}

void TestCommandKeys::keyRunsTheCommand()
{
    QFETCH(HelpTopic, screen);
    QFETCH(QString, command);
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, focus);

    QWidget* shownWindow = window(screen);
    auto* picture = NAMED(PictureCommand, shownWindow, qPrintable(command));
    QVERIFY2(picture->toolTip().endsWith(u" ("_qs + shown + u')'), qPrintable(picture->toolTip()));
    QCOMPARE(CommandKeys::keyOf(picture), QKeySequence(key));
    QCOMPARE(picture->focusPolicy(), Qt::NoFocus);

    auto* field = NAMED(QWidget, shownWindow, qPrintable(focus));
    field->setFocus();
    QCOMPARE(QApplication::focusWidget()->window(), shownWindow);
    QSignalSpy clicked(picture, &PictureCommand::clicked);
    bool closed = false;
    // The grids export with a question in a message box of their own (recorded here).
    const bool opens = opensAWindow.contains(command) &&
                       !(command == u"cmdEsporta" && screen != HelpTopic::CardEditor);
    if (opens)
        whenModalShown([&](QWidget* modal) {
            closed = true;
            modal->close();
        });
    // The start screen's second archive picture shares the key of the first one.
    PictureCommand* runs = picture;
    if (command == u"appApriArchivio")
        runs = NAMED(PictureCommand, shownWindow, "btnArchivio");
    QSignalSpy ran(runs, &PictureCommand::clicked);
    press(QApplication::focusWidget(), QKeySequence(key));
    QCOMPARE(ran.count(), 1);
    if (opens)
        QTRY_VERIFY(closed);
}

void TestCommandKeys::eachWindowsKeysDiffer_data()
{
    QTest::addColumn<HelpTopic>("screen");
    QTest::addRow("editor") << HelpTopic::CardEditor;
    QTest::addRow("start") << HelpTopic::StartScreen;
    QTest::addRow("grids") << HelpTopic::Grids;
}

void TestCommandKeys::eachWindowsKeysDiffer()
{
    QFETCH(HelpTopic, screen);
    QWidget* shownWindow = window(screen);
    QHash<QKeySequence, QString> owners;
    for (PictureCommand* command : shownWindow->findChildren<PictureCommand*>()) {
        const QKeySequence key = CommandKeys::keyOf(command);
        QVERIFY2(!key.isEmpty(), qPrintable(command->objectName()));
        const QString other = owners.value(key);
        // Two pictures of one command only: the start screen's archive.
        const QSet<QString> pair{other, command->objectName()};
        const QSet<QString> archive{u"btnArchivio"_qs, u"appApriArchivio"_qs};
        QVERIFY2(other.isEmpty() || pair == archive,
                 qPrintable(other + u' ' + command->objectName()));
        owners.insert(key, command->objectName());
    }
}

using LinkWindow = std::function<QDialog*(QWidget* owner)>;

void TestCommandKeys::linksAreReachedWithTab_data()
{
    QTest::addColumn<LinkWindow>("open");
    QTest::addColumn<QString>("first"); // where the keyboard starts
    QTest::addColumn<int>("tabs");      // to the link
    QTest::addColumn<bool>("space");    // Space runs it, else Enter
    QTest::addColumn<QString>("target");
    QTest::addRow("help, the manual") << LinkWindow([](QWidget* o) { return new TfrmGuida(o); })
                                      << "txtGuida" << 1 << false << "Guida.pdf";
    QTest::addRow("information, the mail") << LinkWindow([](QWidget* o) { return new TfrmInfo(o); })
                                           << "btnChiudi" << 1 << true << Maker::supportEmail();
    QTest::addRow("splash, the site") << LinkWindow([](QWidget* o) { return new TfrmSplash(o); })
                                      << "btnChiudi" << 1 << false << Maker::webHost();
}

// The text links are reached with Tab and run with Enter or Space; the window's first control is
// where it was, so Enter on a fresh window still does what it did.
void TestCommandKeys::linksAreReachedWithTab()
{
    QFETCH(LinkWindow, open);
    QFETCH(QString, first);
    QFETCH(int, tabs);
    QFETCH(bool, space);
    QFETCH(QString, target);

    OpenedTargets opened;
    std::unique_ptr<QDialog> window(open(m_program->avvio()));
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lnkWeb"));
    QTest::keyClick(QApplication::focusWidget(), space ? Qt::Key_Space : Qt::Key_Return);
    QCOMPARE(opened.targets.size(), 1);
    QVERIFY2(opened.targets.front().contains(target), qPrintable(opened.targets.front()));
    QVERIFY(window->isVisible()); // a link leaves its window open
}

QTEST_MAIN(TestCommandKeys)
#include "tst_commandkeys.moc"
