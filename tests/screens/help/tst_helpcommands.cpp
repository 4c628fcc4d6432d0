#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/export/ExportGrid.h"
#include "screens/help/TfrmGuida.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ProgramScreens.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

// Each screen's help command opens the help window on that screen's topic.
class TestHelpCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandShowsItsTopic_data();
    void commandShowsItsTopic();

private:
    std::unique_ptr<ProgramScreens> m_screens;
};

Q_DECLARE_METATYPE(HelpTopic)

// The screen that carries the command: one of the long-lived windows, or a fresh grid.
using Screen =
    std::function<QWidget*(const ProgramScreens& screens, std::unique_ptr<QWidget>& fresh)>;
Q_DECLARE_METATYPE(Screen)

namespace {

template <class Grid> Screen grid()
{
    return [](const ProgramScreens& screens, std::unique_ptr<QWidget>& fresh) -> QWidget* {
        fresh = std::make_unique<Grid>(screens.avvio());
        return fresh.get();
    };
}

} // namespace

void TestHelpCommands::init()
{
    m_screens = std::make_unique<ProgramScreens>();
}

void TestHelpCommands::cleanup()
{
    m_screens.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestHelpCommands::commandShowsItsTopic_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<HelpTopic>("topic");

    QTest::addRow("card editor") << Screen([](const ProgramScreens& screens,
                                              std::unique_ptr<QWidget>&) -> QWidget* {
        return screens.editor();
    }) << QByteArray("cmdGuida") << HelpTopic::CardEditor;
    QTest::addRow("start screen") << Screen([](const ProgramScreens& screens,
                                               std::unique_ptr<QWidget>&) -> QWidget* {
        return screens.avvio();
    }) << QByteArray("imgGuida") << HelpTopic::StartScreen;
    QTest::addRow("whole archive grid")
        << grid<TfrmExpScadenzario>() << QByteArray("cmdGuida") << HelpTopic::ArchiveExport;
    // The three appointment grids show one and the same topic.
    QTest::addRow("imminent grid")
        << grid<TfrmExpImminenti>() << QByteArray("cmdGuida") << HelpTopic::Grids;
    QTest::addRow("day grid") << grid<TfrmExpGiornaliere>() << QByteArray("cmdGuida")
                              << HelpTopic::Grids;
    QTest::addRow("month grid") << grid<TfrmExpMensili>() << QByteArray("cmdGuida")
                                << HelpTopic::Grids;
}

void TestHelpCommands::commandShowsItsTopic()
{
    QFETCH(Screen, screen);
    QFETCH(QByteArray, command);
    QFETCH(HelpTopic, topic);

    std::unique_ptr<QWidget> fresh;
    QWidget* window = screen(*m_screens, fresh);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QString title;
    QString body;
    QWidget* owner = nullptr;
    whenModalShown([&](QWidget* modal) {
        if (modal->objectName() == QStringLiteral("frmGuida")) {
            owner = modal->parentWidget();
            title = NAMED(QLabel, modal, "lblTitolo")->text();
            body = NAMED(QPlainTextEdit, modal, "txtGuida")->toPlainText();
        }
        modal->close();
    });
    QTest::mouseClick(NAMED(QWidget, window, command.constData()), Qt::LeftButton);

    const HelpText expected = helpText(topic);
    QCOMPARE(owner, window);
    QCOMPARE(title, expected.title);
    QCOMPARE(body, expected.paragraphs.join(QStringLiteral("\n\n")));
    QVERIFY(window->findChildren<TfrmGuida*>().isEmpty());
}

QTEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
