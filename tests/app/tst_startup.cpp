#include "app/Application.h"
#include "core/base/Clock.h"
#include "core/lists/SummaryLine.h"
#include "screens/start/TfrmAvvio.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/GuiSupport.h"
#include "widgets/LineListModel.h"
#include "widgets/LineListView.h"

#include <QApplication>
#include <QTest>

// The program's start: the first list, read on the side, is what the start screen shows at once.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setNowForTesting(QDateTime(QDate(2025, 6, 15), QTime(9, 0))); }
    void cleanup() { Clock::resetForTesting(); }

    void firstShowingListsTheArchive();
    void laterShowingsReadTheArchiveAgain();
};

namespace {

QStringList shownLines(const TfrmAvvio& avvio)
{
    const auto* list = named<LineListView>(&avvio, "lstRecords");
    return list ? list->lines()->texts() : QStringList();
}

const TScheda Imminent = appointment(QStringLiteral("14/06/2025"), QStringLiteral("10:00"),
                                     QStringLiteral("0"), QStringLiteral("Ieri"));
const TScheda Later = appointment(QStringLiteral("30/06/2025"), QStringLiteral("10:00"),
                                  QStringLiteral("1"), QStringLiteral("Fra due settimane"));

} // namespace

void TestStartup::firstShowingListsTheArchive()
{
    TestFolder folder;
    FakeAlertPlayer player;
    folder.writeArchive({Later, Imminent});
    {
        const ProgramWindows windows(startFirstListing().imminent);
        windows.avvio().show();
        QCOMPARE(shownLines(windows.avvio()), QStringList({RigaRiepilogo(Imminent)}));
        QVERIFY(NAMED(QWidget, &windows.avvio(), "imgPresenti")->isVisible());
        windows.avvio().close();
    }
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestStartup::laterShowingsReadTheArchiveAgain()
{
    TestFolder folder;
    FakeAlertPlayer player;
    folder.writeArchive({Imminent});
    const ProgramWindows windows(startFirstListing().imminent);
    windows.avvio().show();
    windows.avvio().hide();
    folder.writeArchive({Imminent, Imminent});
    windows.avvio().show();
    QTRY_VERIFY(!reading(&windows.avvio())); // from a worker, once the window is on show
    QCOMPARE(shownLines(windows.avvio()).size(), 2);
    windows.avvio().close();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
