#include "services/calendar/ImportPreview.h"

#include "core/text/Counted.h"
#include "core/text/TextFormats.h"

#include <QStringList>

QString ImportPreview::text(const QList<CalendarOccurrence>& occurrences,
                            const QSet<OccurrenceKey>& inArchive, QDate lastDay, int leftOut,
                            const QSet<QString>& goingOn)
{
    const QString unread =
        leftOut == 1
            ? QStringLiteral("1 senza una data leggibile, che non viene importato")
            : QStringLiteral("%1 senza una data leggibile, che non vengono importati").arg(leftOut);
    if (occurrences.isEmpty()) {
        const QString none = QStringLiteral("Il calendario non contiene appuntamenti");
        return leftOut > 0 ? none + QStringLiteral(" con una data leggibile") : none;
    }
    qsizetype known = 0;
    qsizetype fromSeries = 0;
    QSet<QString> series;
    QDate lastOfSeries;
    for (const CalendarOccurrence& o : occurrences) {
        if (inArchive.contains(o.key)) {
            ++known;
        } else if (o.fromSeries) {
            ++fromSeries;
            series.insert(o.key.uid);
            const std::optional<QDate> day = TextFormats::parseDate(o.card[TScheda::Data]);
            if (day && (!lastOfSeries.isValid() || *day > lastOfSeries))
                lastOfSeries = *day;
        }
    }
    // A series that goes on is taken in only up to the end of the window, not to its own end.
    bool cutAtTheWindow = !lastOfSeries.isValid();
    for (const QString& uid : std::as_const(series))
        cutAtTheWindow = cutAtTheWindow || goingOn.contains(uid);
    const qsizetype fresh = occurrences.size() - known;
    QStringList parts;
    if (fresh == 0)
        parts << QStringLiteral("Nessun appuntamento da importare");
    else
        parts << Counted::digits(fresh, Counted::appuntamento()) + QStringLiteral(" da importare");
    if (known > 0)
        parts << QStringLiteral(u"%1 gi\u00E0 in archivio").arg(known);
    if (fromSeries > 0) {
        const QString which = series.size() == 1 ? QStringLiteral("una serie")
                                                 : QStringLiteral("%1 serie").arg(series.size());
        parts << QStringLiteral("%1 da %2").arg(fromSeries).arg(which)
              << (cutAtTheWindow
                      ? QStringLiteral("entro il ") + TextFormats::dateText(lastDay)
                      : QStringLiteral("fino al ") + TextFormats::dateText(lastOfSeries));
    }
    if (leftOut > 0)
        parts << unread;
    if (fresh == 0)
        return parts.first() + QStringLiteral(": ") + parts.mid(1).join(QStringLiteral(", "));
    return parts.join(QStringLiteral(", "));
}

QString ImportPreview::notACalendarText()
{
    return QStringLiteral(u"Il file scelto non \u00E8 un calendario (.ics) leggibile.");
}
