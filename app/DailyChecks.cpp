#include "app/DailyChecks.h"

#include "core/archive/ArchiveFile.h"
#include "core/archive/DamagedCards.h"
#include "core/base/Async.h"
#include "core/base/Clock.h"
#include "core/base/OncePerDay.h"
#include "core/base/ProgramFolder.h"
#include "core/text/Counted.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// The day the damaged cards were last reported: beside the copies, or beside the program where
// the folder of the copies cannot be written, so the report still comes once a day.
QStringList reportedDayFiles()
{
    const QString name = QStringLiteral("Ultimo avviso schede.txt");
    return {BackupCopies::defaultFolder() + u'/' + name, ProgramFolder::file(name)};
}

struct Checked
{
    BackupCopies::Outcome outcome = BackupCopies::Outcome::Stopped;
    DamagedCards damaged;
    bool report = false;
    bool copyExists = false;
};

} // namespace

DailyChecks::DailyChecks(QWidget* startScreen, QFuture<std::optional<DamagedCards>> firstReading)
    : m_startScreen(startScreen)
    , m_firstReading(std::move(firstReading))
{
    startScreen->installEventFilter(this);
}

DailyChecks::~DailyChecks()
{
    *m_stop = true;
}

bool DailyChecks::eventFilter(QObject* watched, QEvent* event)
{
    // Once the first paint is done, not before.
    if (watched == m_startScreen && event->type() == QEvent::Paint && !m_started) {
        m_started = true;
        m_startScreen->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { check(true); });
    }
    return QObject::eventFilter(watched, event);
}

void DailyChecks::archiveChanged()
{
    // Before the first paint the start's own check is still to come.
    if (!m_started || m_copied == Clock::today())
        return;
    if (m_running) {
        m_owedAgain = true;
        return;
    }
    check(false);
}

void DailyChecks::check(bool withReport)
{
    m_running = true;
    m_owedAgain = false;
    const QDate today = Clock::today();
    // The first reading's damaged cards serve the start's report only.
    QFuture<std::optional<DamagedCards>> firstReading =
        withReport ? std::exchange(m_firstReading, {}) : QFuture<std::optional<DamagedCards>>();
    Async::run(
        this,
        [stop = m_stop, archive = ArchiveFile::defaultPath(),
         folder = BackupCopies::defaultFolder(), reported = reportedDayFiles(), today, withReport,
         firstReading]() mutable {
            Checked checked;
            const BackupCopies copies(archive, folder);
            checked.outcome = copies.makeDailyCopy(today, *stop);
            // An archive another program holds would keep the report waiting as long again.
            if (checked.outcome == BackupCopies::Outcome::Stopped ||
                checked.outcome == BackupCopies::Outcome::InUse || !withReport)
                return checked;
            firstReading.waitForFinished();
            const std::optional<DamagedCards> found =
                firstReading.resultCount() > 0 ? firstReading.result() : std::nullopt;
            checked.damaged = found ? *found : DamagedCards::find(archive);
            checked.report = checked.damaged.any() && OncePerDay::claim(reported, today);
            checked.copyExists = !copies.newest().isEmpty();
            return checked;
        },
        [this, today](const Checked& checked) {
            m_running = false;
            using Outcome = BackupCopies::Outcome;
            // Another program's hold goes by: the next save tries again, without a second word.
            const bool inUse = checked.outcome == Outcome::InUse;
            if (!inUse && checked.outcome != Outcome::Stopped)
                m_copied = today;
            // Over the window the user is in: the editor, at a save.
            QWidget* parent = QApplication::activeWindow();
            if (!parent)
                parent = m_startScreen;
            if (const QString text = outcomeText(checked.outcome);
                !text.isEmpty() && !(inUse && m_inUseSaid == today)) {
                if (inUse)
                    m_inUseSaid = today;
                Messages::warning(parent, text);
            }
            if (checked.report)
                Messages::information(parent,
                                      damagedText(checked.damaged.count, checked.damaged.first,
                                                  checked.damaged.fragment, checked.copyExists));
            emit finished();
            if (m_owedAgain)
                archiveChanged();
        });
}

QString DailyChecks::copyFailedText()
{
    return QStringLiteral(u"Attenzione: non \u00E8 stato possibile scrivere la copia di "
                          u"sicurezza giornaliera dell'archivio nella cartella \"Copie di "
                          u"sicurezza\".") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral(u"Accertarsi di possedere i privilegi di scrittura nella cartella di "
                          u"installazione del programma e che il disco non sia pieno.");
}

QString DailyChecks::outcomeText(BackupCopies::Outcome outcome)
{
    const QString notMade = QStringLiteral(u"Attenzione: non \u00E8 stato possibile fare la copia "
                                           u"di sicurezza giornaliera dell'archivio");
    switch (outcome) {
    case BackupCopies::Outcome::Failed:
        return copyFailedText();
    case BackupCopies::Outcome::InUse:
        return notMade +
               QStringLiteral(u", perch\u00E9 un altro programma sta usando l'archivio.\r\n\r\n"
                              u"La copia sar\u00E0 tentata di nuovo al prossimo salvataggio di "
                              u"una scheda o al prossimo avvio del programma.");
    case BackupCopies::Outcome::NotAFile:
        return notMade + QStringLiteral(u": nella cartella del programma, \"") +
               ArchiveFile::fileName() +
               QStringLiteral(u"\" non \u00E8 un file che si possa copiare, ma una cartella o "
                              u"un file speciale.");
    case BackupCopies::Outcome::Unreadable:
        return notMade + QStringLiteral(u", perch\u00E9 l'archivio non pu\u00F2 essere letto."
                                        u"\r\n\r\nAccertarsi di possedere i privilegi di "
                                        u"lettura dell'archivio nella cartella di installazione "
                                        u"del programma.");
    case BackupCopies::Outcome::Made:
    case BackupCopies::Outcome::UpToDate:
    case BackupCopies::Outcome::NoCards:
    case BackupCopies::Outcome::Stopped:
        break;
    }
    return {};
}

QString DailyChecks::damagedText(qint64 count, const QList<qint64>& first, bool fragment,
                                 bool copyExists)
{
    QStringList numbers;
    for (qint64 number : first)
        numbers.append(QString::number(number));
    QString text;
    if (count == 1)
        text = QStringLiteral(u"L'archivio contiene una scheda con la data o i giorni di "
                              u"preavviso non leggibili, che gli elenchi non mostrano: la "
                              u"scheda numero %1.")
                   .arg(numbers.join(QStringLiteral(", ")));
    else if (count > 1)
        text = QStringLiteral(u"L'archivio contiene %1 con la data o i giorni di preavviso non "
                              u"leggibili, che gli elenchi non mostrano. %2 %3.")
                   .arg(Counted::words(count, Counted::scheda()))
                   .arg(count > DamagedCards::Named ? QStringLiteral("Le prime dieci sono le "
                                                                     "schede numero")
                                                    : QStringLiteral("Sono le schede numero"))
                   .arg(numbers.join(QStringLiteral(", ")));
    if (count > 0)
        text += QStringLiteral("\r\n\r\n") +
                QStringLiteral(u"Per correggerle, aprire l'archivio appuntamenti, scorrere fino "
                               u"al numero della scheda, correggere la data o i giorni di "
                               u"preavviso e premere Salva.");
    if (fragment) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += QStringLiteral(u"In fondo all'archivio si trova inoltre il frammento di una "
                               u"scheda incompleta, che il programma non legge.");
    }
    if (copyExists)
        text += QStringLiteral("\r\n\r\n") +
                QStringLiteral(u"Una copia di sicurezza dell'archivio si trova nella cartella "
                               u"\"Copie di sicurezza\", accanto al programma.");
    return text;
}
