#include "services/calendar/ImportPreview.h"

#include "core/text/Counted.h"
#include "core/text/TextFormats.h"

#include <QStringList>

QString ImportPreview::text(const QList<CalendarOccurrence>& occurrences,
                            const QSet<OccurrenceKey>& inArchive, QDate lastDay, int leftOut)
{
    Counts counts;
    QSet<QString> series;
    for (const CalendarOccurrence& o : occurrences) {
        if (inArchive.contains(o.key))
            ++counts.known;
        else
            counts.lost += !o.lost.isEmpty();
        if (!inArchive.contains(o.key) && o.fromSeries) {
            ++counts.fromSeries;
            series.insert(o.key.uid);
        }
    }
    counts.fresh = occurrences.size() - counts.known;
    counts.series = series.size();
    return text(counts, lastDay, leftOut);
}

QString ImportPreview::text(const Counts& counts, QDate lastDay, int leftOut)
{
    const QString unread =
        leftOut == 1
            ? QStringLiteral("1 senza una data leggibile, che non viene importato")
            : QStringLiteral("%1 senza una data leggibile, che non vengono importati").arg(leftOut);
    if (counts.fresh + counts.known == 0) {
        const QString none = QStringLiteral("Il calendario non contiene appuntamenti");
        return leftOut > 0 ? none + QStringLiteral(" con una data leggibile") : none;
    }
    const qsizetype fresh = counts.fresh;
    const qsizetype known = counts.known;
    const qsizetype fromSeries = counts.fromSeries;
    const qsizetype lost = counts.lost;
    QStringList parts;
    if (fresh == 0)
        parts << QStringLiteral("Nessun appuntamento da importare");
    else
        parts << Counted::digits(fresh, Counted::appuntamento()) + QStringLiteral(" da importare");
    if (known > 0)
        parts << QStringLiteral(u"%1 gi\u00E0 in archivio").arg(known);
    if (fromSeries > 0) {
        const QString which = counts.series == 1 ? QStringLiteral("una serie")
                                                 : QStringLiteral("%1 serie").arg(counts.series);
        parts << QStringLiteral("%1 da %2 fino al %3")
                     .arg(fromSeries)
                     .arg(which, TextFormats::dateText(lastDay));
    }
    if (lost > 0)
        parts
            << QStringLiteral(u"%1 con caratteri che l'archivio non pu\u00F2 contenere").arg(lost);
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
