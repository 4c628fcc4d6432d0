#include "tools/manual/ScreenPictures.h"

#include "core/archive/ArchiveFile.h"
#include "core/archive/TScheda.h"
#include "core/base/Clock.h"
#include "core/base/ProgramFolder.h"
#include "core/card/CardRules.h"
#include "screens/editor/TfrmArchivio_Scadenze.h"
#include "screens/export/ExportGrid.h"
#include "screens/start/TfrmAvvio.h"
#include "widgets/AlertPlayer.h"
#include "widgets/ProgramLook.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace ScreenPictures {

namespace {

// The pictures are drawn on this day: the sample's appointments fall around it.
const QDate SampleDay(2026, 3, 16);

class Silence final : public AlertPlayer
{
public:
    void play(const QString&) override {}
    void stop() override {}
};

TScheda sampleCard(const QString& date, const QString& hour, const QString& minute,
                   const QString& notice, const QString& type, const QString& reason,
                   const QString& contact, const QString& place, bool fulfilled)
{
    TScheda card;
    card[TScheda::Data] = date;
    card[TScheda::OreApp] = hour;
    card[TScheda::MinutiApp] = minute;
    card[TScheda::Ora] = CardRules::composedTime(hour, minute);
    card[TScheda::Avviso] = notice;
    card[TScheda::Tipologia] = type;
    card[TScheda::Causale] = reason;
    card[TScheda::Contatto] = contact;
    card[TScheda::Luogo] = place;
    card[TScheda::Importo] = CardRules::defaultAmount();
    card[TScheda::Ottemperata] = fulfilled ? TScheda::fulfilled() : TScheda::notFulfilled();
    return card;
}

QList<TScheda> sampleCards()
{
    return {
        sampleCard(QStringLiteral("16/03/2026"), QStringLiteral("09"), QStringLiteral("30"),
                   QStringLiteral("2"), QStringLiteral("Visita medica"),
                   QStringLiteral("Controllo annuale"), QStringLiteral("Studio dott. Rossi"),
                   QStringLiteral("Via Roma 12"), false),
        sampleCard(QStringLiteral("18/03/2026"), QStringLiteral("15"), QStringLiteral("00"),
                   QStringLiteral("5"), QStringLiteral("Riunione di lavoro"),
                   QStringLiteral("Bilancio del trimestre"), QStringLiteral("Bianchi S.r.l."),
                   QStringLiteral("Sala riunioni"), false),
        sampleCard(QStringLiteral("20/03/2026"), QStringLiteral("20"), QStringLiteral("30"),
                   QStringLiteral("7"), QStringLiteral("Serata con gli amici"),
                   QStringLiteral("Cena di compleanno"), QStringLiteral("Marco"),
                   QStringLiteral("Trattoria Da Gino"), false),
        sampleCard(QStringLiteral("02/03/2026"), QStringLiteral("11"), QStringLiteral("00"),
                   QStringLiteral("1"), QStringLiteral("Scadenza"),
                   QStringLiteral("Bollo dell'auto"), QString(), QString(), true),
    };
}

// Drawn once its lines are there: a list or grid reads them on a worker after it shows.
QImage shown(QWidget* window)
{
    window->show();
    QApplication::processEvents();
    const auto reading = [window] {
        const auto* state = window->findChild<QWidget*>(QStringLiteral("lblLettura"));
        return state && state->isVisible();
    };
    while (reading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QImage image = window->grab().toImage();
    window->hide();
    return image;
}

} // namespace

QHash<HelpTopic, QImage> draw()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    ProgramFolder::setForTesting(folder.path());
    Clock::setNowForTesting(QDateTime(SampleDay, QTime(9, 0)));
    Silence silence;
    AlertPlayer::install(&silence);
    ProgramLook::install();

    const QList<TScheda> cards = sampleCards();
    QFile archive(folder.filePath(ArchiveFile::fileName()));
    if (!archive.open(QIODevice::WriteOnly))
        return {};
    for (const TScheda& card : cards)
        archive.write(card.encode());
    archive.close();

    QHash<HelpTopic, QImage> pictures;
    {
        TfrmAvvio avvio;
        pictures.insert(HelpTopic::StartScreen, shown(&avvio));
        // The card editor blanks itself when shown: the card goes in once it is on screen.
        TfrmArchivio_Scadenze editor;
        editor.show();
        QApplication::processEvents();
        editor.showCard(1, cards.at(1));
        pictures.insert(HelpTopic::CardEditor, editor.grab().toImage());
        editor.hide();
        TfrmExpScadenzario archiveGrid(&avvio);
        pictures.insert(HelpTopic::ArchiveExport, shown(&archiveGrid));
        TfrmExpImminenti imminentGrid(&avvio);
        pictures.insert(HelpTopic::Grids, shown(&imminentGrid));
    }
    AlertPlayer::install(nullptr);
    Clock::resetForTesting();
    ProgramFolder::setForTesting(QString());
    return pictures;
}

} // namespace ScreenPictures
