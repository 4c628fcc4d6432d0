#include "services/caldav/PublishReport.h"

#include "services/calendar/CalendarEvents.h"
#include "services/calendar/CardLinks.h"
#include "services/calendar/ImportPreview.h"
#include "services/calendar/SeriesExpansion.h"

namespace {

// The cards no calendar can hold, named.
QString beyondText(const QList<qint64>& cards)
{
    if (cards.isEmpty())
        return {};
    if (cards.size() == 1)
        return QStringLiteral(u"\n\nLa scheda %1 non è stata inviata al calendario perché il "
                              u"suo appuntamento va oltre l'anno 9999, che il calendario non può "
                              u"contenere.")
            .arg(CalendarEvents::cardNumbers(cards));
    return QStringLiteral(u"\n\nLe schede %1 non sono state inviate al calendario perché il "
                          u"loro appuntamento va oltre l'anno 9999, che il calendario non può "
                          u"contenere.")
        .arg(CalendarEvents::cardNumbers(cards));
}

} // namespace

QString PublishReport::stopText() const
{
    switch (stop) {
    case Stop::None:
        return {};
    case Stop::Problem:
        return problemText(problem, httpStatus, target);
    case Stop::NoArchive:
        return QStringLiteral(u"L'archivio non può essere letto: il calendario non è stato "
                              u"toccato.");
    case Stop::NoPassword:
        return QStringLiteral(u"Manca la password del calendario in rete.");
    case Stop::NoIdentity:
        return QStringLiteral(u"Le impostazioni del calendario non possono essere scritte nella "
                              u"cartella del programma: il calendario non è stato toccato.");
    case Stop::NoRoom:
        return QStringLiteral(u"Il disco è pieno: nessuna scheda è stata scritta nell'archivio e "
                              u"il calendario non è stato toccato.");
    case Stop::LinksUnreadable:
        return CardLinks::unreadableText(links) +
               QStringLiteral(u": il calendario non è stato toccato.");
    case Stop::Busy:
        return QStringLiteral(u"Un'altra copia di Orbelia sta pubblicando lo stesso archivio: "
                              u"la pubblicazione riprenderà fra poco.");
    }
    return {};
}

QString PublishReport::text() const
{
    if (bothWays) {
        QString text = complete() ? QStringLiteral(u"Sincronizzazione completata.")
                                  : QStringLiteral(u"Sincronizzazione non completata.");
        text += QStringLiteral(u"\n\nArrivati dal calendario: %1\nInviati al calendario: %2\n"
                               u"Tagliati alla lunghezza del campo: %3\n"
                               u"Con caratteri che l'archivio non pu\u00F2 contenere: %4\n"
                               u"In conflitto: %5\nNon riusciti: %6")
                    .arg(taken)
                    .arg(sent())
                    .arg(cut)
                    .arg(lost)
                    .arg(conflicts.size())
                    .arg(failed);
        text += beyondText(beyondTheCalendar);
        if (!bounded.isEmpty())
            text += QStringLiteral(u"\nSerie prese solo in parte (al più %1 appuntamenti per "
                                   u"serie): %2")
                        .arg(SeriesExpansion::MostCards)
                        .arg(ImportPreview::seriesNames(bounded));
        if (stop != Stop::None)
            text += QStringLiteral("\n\n") + stopText();
        return text;
    }
    QString text = complete() ? QStringLiteral(u"Pubblicazione completata.")
                              : QStringLiteral(u"Pubblicazione non completata.");
    text += QStringLiteral(u"\n\nCreati: %1\nAggiornati: %2\nRimossi: %3\nSovrascritti: %4\n"
                           u"Non riusciti: %5")
                .arg(created)
                .arg(updated)
                .arg(removed)
                .arg(overwritten)
                .arg(failed);
    if (moved > 0)
        text += QStringLiteral(u"\nSpostati al nuovo identificativo: %1").arg(moved);
    text += beyondText(beyondTheCalendar);
    if (stop != Stop::None)
        text += QStringLiteral("\n\n") + stopText();
    return text;
}
