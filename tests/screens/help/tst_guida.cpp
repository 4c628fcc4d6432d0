#include "core/base/ProgramFolder.h"
#include "screens/help/TfrmGuida.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <memory>

// The help window as the help commands open it: title, body, the manual link, closing.
class TestGuida : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheTopic_data();
    void showsTheTopic();
    void bodyIsReadOnlyAndScrolls();
    void eachOpeningIsAFreshWindow();
    void manualOpensFromAFolderWithSpaces();
    void windowKeepsItsOuterSize();

private:
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QWidget> m_owner;
};

Q_DECLARE_METATYPE(HelpTopic)

void TestGuida::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_owner = std::make_unique<QWidget>();
}

void TestGuida::cleanup()
{
    closeAllWindows();
    m_owner.reset();
    m_folder.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestGuida::showsTheTopic_data()
{
    QTest::addColumn<HelpTopic>("topic");
    QTest::addRow("card editor") << HelpTopic::CardEditor;
    QTest::addRow("start screen") << HelpTopic::StartScreen;
    QTest::addRow("archive export") << HelpTopic::ArchiveExport;
    QTest::addRow("grids") << HelpTopic::Grids;
}

void TestGuida::showsTheTopic()
{
    QFETCH(HelpTopic, topic);
    const HelpText expected = helpText(topic);

    QString title;
    QStringList lines;
    bool modalOnOwner = false;
    whenModalShown([&](QWidget* modal) {
        modalOnOwner = qobject_cast<TfrmGuida*>(modal) && modal->parentWidget() == m_owner.get() &&
                       modal->isModal();
        title = NAMED(QLabel, modal, "lblTitolo")->text();
        const QPlainTextEdit* body = NAMED(QPlainTextEdit, modal, "txtGuida");
        for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next())
            lines << block.text();
        QTest::mouseClick(NAMED(QPushButton, modal, "btnChiudi"), Qt::LeftButton);
    });
    TfrmGuida::showTopic(m_owner.get(), topic);

    QVERIFY(modalOnOwner);
    QCOMPARE(title, expected.title);
    // Paragraphs with exactly one empty line between them, none at either end.
    QStringList paragraphs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i % 2 == 1)
            QCOMPARE(lines.at(i), QString());
        else
            paragraphs << lines.at(i);
    }
    QCOMPARE(paragraphs, expected.paragraphs);
    QVERIFY(m_owner->findChildren<TfrmGuida*>().isEmpty()); // destroyed once closed
}

void TestGuida::bodyIsReadOnlyAndScrolls()
{
    TfrmGuida window(m_owner.get());
    window.setTopic(helpText(HelpTopic::StartScreen));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* body = NAMED(QPlainTextEdit, &window, "txtGuida");
    const QString before = body->toPlainText();

    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("xyz"));
    QTest::keyClick(body, Qt::Key_Delete);
    QTest::keyClick(body, Qt::Key_Backspace);
    QCOMPARE(body->toPlainText(), before);

    // Long lines wrap instead of scrolling sideways; the long topic needs the vertical bar.
    QCOMPARE(body->horizontalScrollBar()->maximum(), 0);
    QVERIFY(body->verticalScrollBar()->maximum() > 0);
    QCOMPARE(body->verticalScrollBar()->value(), 0);
    QTest::keyClick(body, Qt::Key_PageDown);
    QVERIFY(body->verticalScrollBar()->value() > 0);
}

void TestGuida::eachOpeningIsAFreshWindow()
{
    QList<int> scrolledAtOpening;
    const auto scrollAndClose = [&](QWidget* modal) {
        auto* body = NAMED(QPlainTextEdit, modal, "txtGuida");
        scrolledAtOpening << body->verticalScrollBar()->value();
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        QTest::mouseClick(NAMED(QPushButton, modal, "btnChiudi"), Qt::LeftButton);
    };
    whenModalShown(scrollAndClose);
    TfrmGuida::showTopic(m_owner.get(), HelpTopic::StartScreen);
    whenModalShown(scrollAndClose);
    TfrmGuida::showTopic(m_owner.get(), HelpTopic::StartScreen);
    QCOMPARE(scrolledAtOpening, QList<int>({0, 0}));
}

void TestGuida::manualOpensFromAFolderWithSpaces()
{
    const QString folder = m_folder->path() + QStringLiteral("I miei programmi/Orbelia/");
    QVERIFY(QDir().mkpath(folder));
    ProgramFolder::setForTesting(folder);
    OpenedTargets opened;

    TfrmGuida window(m_owner.get());
    window.show();
    QTest::mouseClick(NAMED(QLabel, &window, "lnkWeb"), Qt::LeftButton);

    // Quoted whole, although no Guida.pdf lies there: nothing is checked or reported.
    QCOMPARE(opened.targets, QStringList{u'"' + folder + QStringLiteral("Guida.pdf\"")});
    QVERIFY(window.isVisible());
}

void TestGuida::windowKeepsItsOuterSize()
{
    TfrmGuida window(m_owner.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QMargins frame =
        window.frameGeometry().size() == window.size()
            ? QMargins(3, 23, 3, 3)
            : QMargins(window.geometry().left() - window.frameGeometry().left(),
                       window.geometry().top() - window.frameGeometry().top(),
                       window.frameGeometry().right() - window.geometry().right(),
                       window.frameGeometry().bottom() - window.geometry().bottom());
    QCOMPARE(window.size().grownBy(frame), QSize(676, 598));
    // The controls stay centred in whatever client area that leaves.
    const QWidget* panel = NAMED(QWidget, &window, "panContainer");
    QCOMPARE(panel->size(), QSize(642, 540));
    QVERIFY(qAbs(panel->geometry().center().x() - window.rect().center().x()) <= 1);
    QVERIFY(qAbs(panel->geometry().center().y() - window.rect().center().y()) <= 1);
}

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
