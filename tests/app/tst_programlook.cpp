#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/GuiSupport.h"
#include "tests/support/ProgramScreens.h"
#include "widgets/ItalianCalendar.h"
#include "widgets/LineListView.h"
#include "widgets/ProgramLook.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QToolButton>

// One look whatever the desktop theme: the screens drawn after the program's own look is set
// are the same pixels under a light and under a dark desktop palette.
class TestProgramLook : public QObject
{
    Q_OBJECT

private slots:
    void sameScreensUnderALightAndADarkDesktop();
    void fieldsAndListsKeepDarkTextOnLight();
    void monthNamesStandClearOfTheArrow();
    void fulfilledBoxHasItsPlace();
};

namespace {

QPalette desktopPalette(bool dark)
{
    if (!dark)
        return QPalette(QColor(0xEF, 0xEF, 0xEF));
    QPalette palette(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Base, QColor(0x1A, 0x1A, 0x1A));
    palette.setColor(QPalette::AlternateBase, QColor(0x28, 0x28, 0x28));
    return palette;
}

// The start screen and the editor as drawn when the desktop hands the given palette.
QList<QImage> screensUnder(bool dark)
{
    QApplication::setPalette(desktopPalette(dark));
    ProgramLook::install();
    ProgramScreens program;
    QList<QImage> images;
    for (QWidget* window :
         {static_cast<QWidget*>(program.avvio()), static_cast<QWidget*>(program.editor())}) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("no window");
        images << window->grab().toImage();
        window->hide();
    }
    return images;
}

double luminance(QColor colour)
{
    return 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
}

} // namespace

void TestProgramLook::sameScreensUnderALightAndADarkDesktop()
{
    // The very first drawing of the pictures differs from later ones by a shade of antialiasing
    // (the glyph and picture caches fill); the comparison is between two later drawings.
    screensUnder(false);
    const QList<QImage> light = screensUnder(false);
    const QList<QImage> dark = screensUnder(true);
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(light.size(), 2);
    for (qsizetype i = 0; i < light.size(); ++i)
        QVERIFY2(light[i] == dark[i], i == 0 ? "start screen" : "editor");
}

void TestProgramLook::fieldsAndListsKeepDarkTextOnLight()
{
    QApplication::setPalette(desktopPalette(true));
    ProgramLook::install();
    ProgramScreens program;
    auto* list = NAMED(LineListView, program.avvio(), "lstRecords");
    auto* field = NAMED(QLineEdit, program.editor(), "txtCausale");
    for (QWidget* widget : {static_cast<QWidget*>(list), static_cast<QWidget*>(field)}) {
        const QPalette palette = widget->palette();
        QVERIFY2(luminance(palette.color(QPalette::Base)) > 0.9, widget->objectName().toLatin1());
        QVERIFY2(luminance(palette.color(QPalette::Text)) < 0.2, widget->objectName().toLatin1());
    }
}

void TestProgramLook::monthNamesStandClearOfTheArrow()
{
    ProgramLook::install();
    ProgramScreens program;
    program.avvio()->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.avvio()));
    auto* calendar = NAMED(QCalendarWidget, program.avvio(), "calAppuntamenti");
    auto* month = NAMED(QToolButton, calendar, "qt_calendar_monthbutton");
    const int arrow = monthButtonArrowWidth(month);
    QVERIFY(arrow > 0);
    const QFontMetrics metrics(month->font());
    for (int m = 1; m <= 12; ++m) {
        const QString name = month->locale().standaloneMonthName(m);
        // The name is centred: what is left on its right must hold the arrow.
        const int free = (month->width() - metrics.horizontalAdvance(name)) / 2;
        QVERIFY2(free >= arrow, qPrintable(name));
    }
}

void TestProgramLook::fulfilledBoxHasItsPlace()
{
    ProgramLook::install();
    ProgramScreens program;
    program.editor()->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.editor()));
    QCOMPARE(NAMED(QCheckBox, program.editor(), "chkOttemperata")->geometry(),
             QRect(600, 484, 149, 25));
}

QTEST_MAIN(TestProgramLook)
#include "tst_programlook.moc"
