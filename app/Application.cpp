#include "app/Application.h"

#include "app/DailyChecks.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "core/lists/CardLines.h"
#include "core/lists/ImminentNews.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/start/TfrmAvvio.h"
#include "services/caldav/CalendarPublishing.h"
#include "services/caldav/KeychainPasswordStore.h"
#include "widgets/AccessibleCommand.h"
#include "widgets/ItalianTexts.h"
#include "widgets/ProgramLook.h"

#include <QApplication>
#include <QPromise>
#include <QThread>

#include <algorithm>

FirstListing startFirstListing()
{
    // In stretches at once, one per two of the machine's cores, up to eight: a large archive is
    // then read in a fraction of the time, beside the building of the windows. Reading memory
    // gains little beyond eight.
    const int stretches = std::clamp(QThread::idealThreadCount() / 2, 2, 8);
    auto damaged = std::make_shared<QPromise<std::optional<DamagedCards>>>();
    damaged->start();
    FirstListing first;
    first.damaged = damaged->future();
    first.imminent = Async::start([path = ArchiveFile::defaultPath(), today = Clock::today(),
                                   stretches, damaged] {
        // Without waiting for a lock held elsewhere: the start screen tries again itself.
        ImminentNews::WithDamaged read = ImminentNews::imminentAndDamaged(today, path, stretches);
        damaged->addResult(std::move(read.damaged));
        damaged->finish();
        return std::move(read.imminent);
    });
    return first;
}

void connectProgramWindows(TfrmAvvio& avvio, TfrmArchivio_Scadenze& editor)
{
    QObject::connect(&avvio, &TfrmAvvio::archiveRequested, &editor, [&avvio, &editor] {
        editor.show();
        avvio.hide();
    });
    QObject::connect(&editor, &TfrmArchivio_Scadenze::closed, &avvio, &QWidget::show);
}

ProgramWindows::ProgramWindows(QFuture<CardLines> firstListing)
    : m_avvio(std::make_unique<TfrmAvvio>())
    , m_editor(std::make_unique<TfrmArchivio_Scadenze>())
{
    connectProgramWindows(*m_avvio, *m_editor);
    m_avvio->setFirstListing(std::move(firstListing));

    // Publishing to the calendar in the network, in the background after each save.
    m_passwords = std::make_unique<KeychainPasswordStore>();
    m_publishing = std::make_unique<CalendarPublishing>(*m_passwords);
    QObject::connect(m_editor.get(), &TfrmArchivio_Scadenze::archiveChanged, m_publishing.get(),
                     &CalendarPublishing::archiveChanged);
    m_avvio->attachCalendar(*m_publishing);
    m_publishing->startUp();
}

ProgramWindows::~ProgramWindows() = default;

int runApplication(int argc, char** argv, const std::function<void(TfrmAvvio&)>& beforeShow)
{
    FirstListing firstListing = startFirstListing();
    // Drawing needs no graphics acceleration.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbelia"));
    ItalianTexts::install(application);
    ProgramLook::install();
    AccessibleCommand::installFactory();

    const ProgramWindows windows(std::move(firstListing.imminent));
    // The backup copy and the report of damaged cards, once the start screen has been painted;
    // the copy also at the first save of a day the program was left open into.
    DailyChecks dailyChecks(&windows.avvio(), std::move(firstListing.damaged));
    QObject::connect(&windows.editor(), &TfrmArchivio_Scadenze::archiveChanged, &dailyChecks,
                     &DailyChecks::archiveChanged);
    if (beforeShow)
        beforeShow(windows.avvio());
    windows.avvio().show();
    return QApplication::exec();
}
