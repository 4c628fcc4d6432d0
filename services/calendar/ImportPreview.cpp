#include "services/calendar/ImportPreview.h"

#include "core/text/Counted.h"
#include "core/text/TextFormats.h"
#include "services/calendar/SeriesExpansion.h"

#include <QStringList>

namespace {

// Names shown, before "e altre N".
constexpr int NamesShown = 3;

QString quoted(const QString& name)
{
    return u'\u00AB' + name + u'\u00BB';
}

} // namespace

QString ImportPreview::seriesNames(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names.mid(0, NamesShown))
        shown << quoted(name);
    QString text = shown.join(QStringLiteral(", "));
    if (names.size() > NamesShown)
        text += QStringLiteral(" e altre %1").arg(names.size() - NamesShown);
    return text;
}

QString ImportPreview::boundedText(const QStringList& bounded)
{
    if (bounded.isEmpty())
        return {};
    const QString which = seriesNames(bounded);
    if (bounded.size() == 1)
        return QStringLiteral("della serie %1 vengono importati solo i primi appuntamenti, "
                              "al pi\u00F9 %2")
            .arg(which)
            .arg(SeriesExpansion::MostCards);
    return QStringLiteral("delle serie %1 vengono importati solo i primi appuntamenti, "
                          "al pi\u00F9 %2 per serie")
        .arg(which)
        .arg(SeriesExpansion::MostCards);
}

QString ImportPreview::text(const QList<CalendarOccurrence>& occurrences,
                            const QSet<OccurrenceKey>& inArchive, QDate lastDay, int leftOut,
                            const QStringList& bounded, const QSet<QString>& goingOn)
{
    Counts counts;
    QSet<QString> series;
    for (const CalendarOccurrence& o : occurrences) {
        if (inArchive.contains(o.key)) {
            ++counts.known;
            continue;
        }
        counts.lost += !o.lost.isEmpty();
        if (o.fromSeries) {
            ++counts.fromSeries;
            series.insert(o.key.uid);
            counts.seriesDay(TextFormats::parseDate(o.card[TScheda::Data]));
        }
    }
    counts.fresh = occurrences.size() - counts.known;
    counts.series = series.size();
    for (const QString& uid : std::as_const(series))
        counts.seriesGoOn = counts.seriesGoOn || goingOn.contains(uid);
    return text(counts, lastDay, leftOut, bounded);
}

void ImportPreview::Counts::seriesDay(std::optional<QDate> day)
{
    if (day && (!lastOfSeries.isValid() || *day > lastOfSeries))
        lastOfSeries = *day;
}

QString ImportPreview::text(const Counts& counts, QDate lastDay, int leftOut,
                            const QStringList& bounded)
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
    // A series that goes on is taken in only up to the end of the window, not to its own end.
    const bool cutAtTheWindow = counts.seriesGoOn || !counts.lastOfSeries.isValid();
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
        parts << QStringLiteral("%1 da %2").arg(fromSeries).arg(which)
              << (cutAtTheWindow
                      ? QStringLiteral("entro il ") + TextFormats::dateText(lastDay)
                      : QStringLiteral("fino al ") + TextFormats::dateText(counts.lastOfSeries));
    }
    if (lost > 0)
        parts
            << QStringLiteral(u"%1 con caratteri che l'archivio non pu\u00F2 contenere").arg(lost);
    if (leftOut > 0)
        parts << unread;
    if (!bounded.isEmpty())
        parts << boundedText(bounded);
    if (fresh == 0)
        return parts.first() + QStringLiteral(": ") + parts.mid(1).join(QStringLiteral(", "));
    return parts.join(QStringLiteral(", "));
}

QString ImportPreview::tooLargeText()
{
    return QStringLiteral(u"Il file scelto supera i 64 MB: \u00E8 troppo grande per essere "
                          u"importato.");
}

QString ImportPreview::notACalendarText()
{
    return QStringLiteral(u"Il file scelto non \u00E8 un calendario (.ics) leggibile.");
}
