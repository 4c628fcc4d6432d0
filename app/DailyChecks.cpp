#include "app/DailyChecks.h"

#include "core/archive/ArchiveFile.h"
#include "core/archive/DamagedCards.h"
#include "core/base/Clock.h"
#include "core/base/OncePerDay.h"
#include "services/backup/BackupCopies.h"
#include "widgets/MessageBoxes.h"

#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

// Beside the copies: the day the damaged cards were last reported.
QString reportedDayFile()
{
    return BackupCopies::defaultFolder() + QStringLiteral("/Ultimo avviso schede.txt");
}

} // namespace

DailyChecks::DailyChecks(QWidget* startScreen)
    : m_startScreen(startScreen)
{
    startScreen->installEventFilter(this);
}

DailyChecks::~DailyChecks()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}

bool DailyChecks::eventFilter(QObject* watched, QEvent* event)
{
    // Once the first paint is done, not before.
    if (watched == m_startScreen && event->type() == QEvent::Paint && !m_started) {
        m_started = true;
        m_startScreen->removeEventFilter(this);
        QTimer::singleShot(0, this, &DailyChecks::start);
    }
    return QObject::eventFilter(watched, event);
}

void DailyChecks::start()
{
    m_worker = std::thread([this, archive = ArchiveFile::defaultPath(),
                            folder = BackupCopies::defaultFolder(), today = Clock::today()] {
        const BackupCopies copies(archive, folder);
        const BackupCopies::Outcome outcome = copies.makeDailyCopy(today, m_stop);
        if (outcome == BackupCopies::Outcome::Stopped)
            return;
        const DamagedCards damaged = DamagedCards::find(archive);
        const bool report = damaged.any() && OncePerDay::claim(reportedDayFile(), today);
        const bool copyExists = !copies.newest().isEmpty();
        QMetaObject::invokeMethod(
            this,
            [this, outcome, damaged, report, copyExists] {
                if (outcome == BackupCopies::Outcome::Failed)
                    Messages::warning(m_startScreen, copyFailedText());
                if (report)
                    Messages::information(m_startScreen, damagedText(damaged.count, damaged.first,
                                                                     damaged.fragment, copyExists));
                emit finished();
            },
            Qt::QueuedConnection);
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
        text = QStringLiteral(u"L'archivio contiene %1 schede con la data o i giorni di "
                              u"preavviso non leggibili, che gli elenchi non mostrano. %2 %3.")
                   .arg(count)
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
