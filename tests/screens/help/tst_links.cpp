#include "core/base/Maker.h"
#include "core/base/ProgramFolder.h"
#include "screens/help/TfrmGuida.h"
#include "screens/help/TfrmInfo.h"
#include "screens/help/TfrmSplash.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/DesktopOpener.h"
#include "widgets/PictureCommand.h"
#include "widgets/Pictures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>

#include <functional>
#include <memory>

// The links of the help, information and splash windows: colour while pressed, what reaches the
// desktop, and the windows' own look.
class TestLinks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkColourAndTarget_data();
    void linkColourAndTarget();
    void desktopThatOpensNothingIsSaid_data();
    void desktopThatOpensNothingIsSaid();
    void windows_data();
    void windows();
    void infoTellsVersionAndAddress();
    void splashNamesTheMaker();

private:
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<QWidget> m_owner;
};

using Factory = std::function<QDialog*(QWidget* owner)>;
Q_DECLARE_METATYPE(Factory)

namespace {

const QColor darkBlue(0x00, 0x00, 0x8B);
const QColor orange(0xFF, 0xA5, 0x00);

template <class Window> Factory make()
{
    return [](QWidget* owner) -> QDialog* {
        return new Window(owner);
    };
}

QColor linkColour(const QWidget* window)
{
    const auto* link = named<QLabel>(window, "lnkWeb");
    return link ? link->palette().color(QPalette::WindowText) : QColor();
}

} // namespace

void TestLinks::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(988, 660);
    m_owner->show();
}

void TestLinks::cleanup()
{
    closeAllWindows();
    m_owner.reset();
    m_folder.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestLinks::linkColourAndTarget_data()
{
    QTest::addColumn<Factory>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("target"); // "%1" is the program's folder

    const QString manual = QStringLiteral("\"%1Guida.pdf\"");
    const QString mail = QStringLiteral(
        "\"mailto:assistenza@quintavo.example?subject=Software Orbelia&body=Salve, desidererei "
        "avere le seguenti informazioni sul software in oggetto:\"");
    const QString web = QStringLiteral("https://www.quintavo.example");
    QTest::addRow("help, link text") << make<TfrmGuida>() << QStringLiteral("lnkWeb") << manual;
    QTest::addRow("help, PDF icon") << make<TfrmGuida>() << QStringLiteral("imgPDF") << manual;
    QTest::addRow("information, link text") << make<TfrmInfo>() << QStringLiteral("lnkWeb") << mail;
    QTest::addRow("information, envelope")
        << make<TfrmInfo>() << QStringLiteral("imgEmail") << mail;
    QTest::addRow("splash, link text") << make<TfrmSplash>() << QStringLiteral("lnkWeb") << web;
    QTest::addRow("splash, globe") << make<TfrmSplash>() << QStringLiteral("imgWeb") << web;
}

void TestLinks::linkColourAndTarget()
{
    QFETCH(Factory, window);
    QFETCH(QString, control);
    QFETCH(QString, target);
    const QString expected =
        target.contains(QStringLiteral("%1")) ? target.arg(ProgramFolder::path()) : target;
    OpenedTargets opened;
    std::unique_ptr<QDialog> dialog(window(m_owner.get()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QWidget* pressedOn = NAMED(QWidget, dialog.get(), control.toLatin1().constData());
    const QPoint inside = pressedOn->rect().center();
    const QPoint outside(pressedOn->width() + 40, pressedOn->height() + 40);

    QCOMPARE(linkColour(dialog.get()), darkBlue);

    // Pressed and released away from it: orange while held, dark blue after, nothing opened.
    QTest::mousePress(pressedOn, Qt::LeftButton, {}, inside);
    QCOMPARE(linkColour(dialog.get()), orange);
    QTest::mouseRelease(pressedOn, Qt::LeftButton, {}, outside);
    QCOMPARE(linkColour(dialog.get()), darkBlue);
    QVERIFY(opened.targets.isEmpty());

    // A click opens the target each time; the window stays open.
    QTest::mousePress(pressedOn, Qt::LeftButton, {}, inside);
    QCOMPARE(linkColour(dialog.get()), orange);
    QTest::mouseRelease(pressedOn, Qt::LeftButton, {}, inside);
    QCOMPARE(linkColour(dialog.get()), darkBlue);
    QTest::mouseClick(pressedOn, Qt::LeftButton, {}, inside);
    QCOMPARE(opened.targets, QStringList({expected, expected}));
    QCOMPARE(linkColour(dialog.get()), darkBlue);
    QVERIFY(dialog->isVisible());
}

void TestLinks::desktopThatOpensNothingIsSaid_data()
{
    QTest::addColumn<Factory>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text"); // "%1" is the program's folder
    QTest::addRow("the manual, without a PDF viewer")
        << make<TfrmGuida>() << QStringLiteral("lnkWeb")
        << QStringLiteral(u"Attenzione: non \u00E8 stato possibile aprire il file:\r\n\r\n"
                          u"%1Guida.pdf\r\n\r\nAccertarsi che il file esista e che sul computer "
                          u"sia installato un programma che apra i file di questo tipo.");
    QTest::addRow("the support address, without a mail program")
        << make<TfrmInfo>() << QStringLiteral("imgEmail")
        << QStringLiteral(u"Attenzione: non \u00E8 stato possibile aprire il programma di posta "
                          u"elettronica.\r\n\r\nAccertarsi che sul computer sia installato un "
                          u"programma di posta elettronica.");
    QTest::addRow("the web site, without a browser")
        << make<TfrmSplash>() << QStringLiteral("lnkWeb")
        << QStringLiteral(u"Attenzione: non \u00E8 stato possibile aprire l'indirizzo:\r\n\r\n"
                          u"https://www.quintavo.example\r\n\r\nAccertarsi che sul computer sia "
                          u"installato un programma per navigare in Internet.");
}

// A click on a link the desktop cannot open brings a notice that names it; the window stays.
void TestLinks::desktopThatOpensNothingIsSaid()
{
    QFETCH(Factory, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    OpenedTargets opened;
    opened.opens = false;
    FakeMessageBoxes boxes;
    std::unique_ptr<QDialog> dialog(window(m_owner.get()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(NAMED(QWidget, dialog.get(), control.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(opened.targets.size(), 1);
    QTRY_COMPARE(
        boxes.texts(),
        QStringList{text.contains(QStringLiteral("%1"))
                        ? QString(text).replace(QStringLiteral("%1"),
                                                QDir::toNativeSeparators(ProgramFolder::path()))
                        : text});
    QVERIFY(dialog->isVisible());
}

void TestLinks::windows_data()
{
    QTest::addColumn<Factory>("window");
    QTest::addColumn<QString>("iconName");
    QTest::addRow("help") << make<TfrmGuida>() << QStringLiteral("imgPDF");
    QTest::addRow("information") << make<TfrmInfo>() << QStringLiteral("imgEmail");
    QTest::addRow("splash") << make<TfrmSplash>() << QStringLiteral("imgWeb");
}

void TestLinks::windows()
{
    QFETCH(Factory, window);
    QFETCH(QString, iconName);

    // Every picture of the window is drawn from a picture that exists.
    {
        std::unique_ptr<QDialog> dialog(window(m_owner.get()));
        for (const Picture* picture : dialog->findChildren<Picture*>())
            QVERIFY2(Pictures::renderer(picture->pictureName())->isValid(),
                     qPrintable(picture->pictureName()));
    }

    // Opened modally, the link, its icon and Chiudi lie inside the window, apart; Chiudi closes.
    bool laidOut = false;
    whenModalShown([&](QWidget* modal) {
        const QWidget* link = NAMED(QWidget, modal, "lnkWeb");
        const QWidget* icon = NAMED(QWidget, modal, iconName.toLatin1().constData());
        auto* close = NAMED(QPushButton, modal, "btnChiudi");
        const auto inWindow = [modal](const QWidget* control) {
            return QRect(control->mapTo(modal, QPoint(0, 0)), control->size());
        };
        laidOut =
            modal->rect().contains(inWindow(link)) && modal->rect().contains(inWindow(icon)) &&
            modal->rect().contains(inWindow(close)) &&
            !inWindow(link).intersects(inWindow(close)) &&
            !inWindow(link).intersects(inWindow(icon)) && link->isVisible() && close->isVisible();
        QTest::mouseClick(close, Qt::LeftButton);
    });
    std::unique_ptr<QDialog> dialog(window(m_owner.get()));
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    QVERIFY(laidOut);
    QVERIFY(!dialog->isVisible());
}

void TestLinks::infoTellsVersionAndAddress()
{
    TfrmInfo window(m_owner.get());
    QCOMPARE(NAMED(QLabel, &window, "lblVersione")->text(),
             QStringLiteral("Versione " ORBELIA_EXPECTED_VERSION));
    QCOMPARE(NAMED(QLabel, &window, "lnkWeb")->text(),
             QStringLiteral("assistenza@quintavo.example"));
}

void TestLinks::splashNamesTheMaker()
{
    TfrmSplash window(m_owner.get());
    QCOMPARE(NAMED(QLabel, &window, "lnkWeb")->text(), QStringLiteral("www.quintavo.example"));
    // The maker's picture carries the same notice and address as the program.
    QFile picture(QStringLiteral(":/pictures/help/quintavo.svg"));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QString drawing = QString::fromUtf8(picture.readAll());
    QVERIFY(drawing.contains(Maker::rightsNotice()));
    QVERIFY(drawing.contains(Maker::webHost()));
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
