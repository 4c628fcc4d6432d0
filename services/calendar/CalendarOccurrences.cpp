#include "services/calendar/CalendarOccurrences.h"

#include "core/card/CardRules.h"
#include "services/calendar/CalendarLines.h"
#include "services/calendar/CalendarZones.h"
#include "services/calendar/EventIdentity.h"
#include "services/calendar/EventReader.h"
#include "services/calendar/EventTime.h"
#include "services/calendar/IcalHandle.h"
#include "services/calendar/SeriesExpansion.h"

#include <QHash>
#include <QSet>

#include <map>

namespace {

struct Window
{
    QDate first;
    QDate last;
    bool holds(const icaltimetype& start) const
    {
        const QDate day = EventTime::localOf(start).date;
        return day >= first && day <= last;
    }
};

QString uidOf(icalcomponent* event)
{
    return EventIdentity::uidOf(event);
}

bool isCancelled(icalcomponent* event)
{
    return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

bool repeats(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
}

icalproperty* recurrenceIdOf(icalcomponent* event)
{
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
}

icaltimetype timeOf(icalproperty* property, icalcomponent* event)
{
    return SeriesExpansion::timeOf(property, event);
}

// A series' name in what is said of it: its summary, its first characters when long.
QString nameOf(icalcomponent* event)
{
    constexpr qsizetype MostShown = 60;
    const QString summary = QString::fromUtf8(icalcomponent_get_summary(event)).simplified();
    if (summary.isEmpty())
        return QStringLiteral("(senza titolo)");
    return summary.size() > MostShown ? summary.left(MostShown - 1) + u'\u2026' : summary;
}

class Reader final
{
public:
    Reader(CalendarOccurrences::Reading& reading, const Window& window,
           const QSet<QByteArray>& refusedZones, SeriesExpansion::Budget& budget)
        : m_reading(reading)
        , m_window(window)
        , m_refusedZones(refusedZones)
        , m_budget(budget)
    {
    }

    void read(icalcomponent* calendar)
    {
        QList<icalcomponent*> events;
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            events << e;
        read(events);
    }

    // The events of one calendar, in its order.
    void read(const QList<icalcomponent*>& events)
    {
        QSet<QString> series;
        QHash<QString, QList<icalcomponent*>> changed;
        for (icalcomponent* e : events) {
            if (recurrenceIdOf(e))
                changed[uidOf(e)].append(e);
            else if (repeats(e))
                series.insert(uidOf(e));
        }
        if (!series.isEmpty() || !changed.isEmpty())
            m_reading.series = true;
        for (icalcomponent* e : events) {
            const QString uid = uidOf(e);
            if (!recurrenceIdOf(e))
                readEvent(e, uid, changed.value(uid));
            else if (!series.contains(uid))
                readChange(e, uid); // a changed occurrence whose series is not here
        }
    }

private:
    void readEvent(icalcomponent* e, const QString& uid, const QList<icalcomponent*>& changes)
    {
        // A time in a zone whose definition was refused cannot be read.
        if (CalendarZones::namesAny(e, m_refusedZones)) {
            ++m_reading.leftOut;
            return;
        }
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (!EventTime::isReadable(start)) {
            ++m_reading.leftOut;
            return;
        }
        if (isCancelled(e))
            return;
        if (!repeats(e)) {
            add({uid, QString()}, false, e, start);
            return;
        }
        const SeriesExpansion::Expanded expanded =
            SeriesExpansion::expand(e, start, m_window.first, m_window.last, m_budget);
        if (expanded.refused) {
            ++m_reading.leftOut;
            return;
        }
        if (expanded.bounded)
            m_reading.bounded.append(nameOf(e));
        QHash<QString, icalcomponent*> changedAt;
        for (icalcomponent* c : changes)
            changedAt.insert(EventTime::keyOf(timeOf(recurrenceIdOf(c), c)), c);
        // An occurrence changed in the calendar takes its own place, wherever it went.
        for (const auto& [instant, occurrence] : expanded.occurrences) {
            if (!changedAt.contains(occurrence.first))
                add({uid, occurrence.first}, true, e, occurrence.second);
        }
        if (expanded.goesOn)
            m_reading.goingOn.insert(uid);
        for (icalcomponent* c : changes)
            readChange(c, uid);
    }

    void readChange(icalcomponent* c, const QString& uid)
    {
        if (isCancelled(c))
            return;
        if (CalendarZones::namesAny(c, m_refusedZones)) {
            ++m_reading.leftOut;
            return;
        }
        const icaltimetype original = timeOf(recurrenceIdOf(c), c);
        icaltimetype start = icalcomponent_get_dtstart(c);
        if (icaltime_is_null_time(start))
            start = original;
        if (!EventTime::isReadable(start)) {
            ++m_reading.leftOut;
            return;
        }
        if (m_window.holds(start))
            add({uid, EventTime::keyOf(original)}, true, c, start);
    }

    void add(OccurrenceKey key, bool fromSeries, icalcomponent* e, const icaltimetype& start)
    {
        CalendarOccurrence occurrence;
        occurrence.key = std::move(key);
        occurrence.fromSeries = fromSeries;
        occurrence.card = EventReader::card(e, start, &occurrence.cut, &occurrence.lost);
        // A card the store would refuse is never taken in: the defaults of a card from outside
        // filled what they could, and a date has none.
        if (CardRules::firstMissing(occurrence.card)) {
            ++m_reading.leftOut;
            ++m_reading.refused;
            return;
        }
        m_reading.occurrences.append(std::move(occurrence));
    }

    CalendarOccurrences::Reading& m_reading;
    Window m_window;
    const QSet<QByteArray>& m_refusedZones;
    // What all the series of the reading may cost together.
    SeriesExpansion::Budget& m_budget;
};

qint64 stepsTaken(const SeriesExpansion::Budget& left)
{
    return SeriesExpansion::Budget().steps - left.steps;
}

} // namespace

QDate CalendarOccurrences::lastDay(QDate firstDay)
{
    return firstDay.addMonths(12).addDays(-1);
}

CalendarOccurrences::Reading CalendarOccurrences::read(const QByteArray& text, QDate firstDay)
{
    Reading reading;
    Ical::Component root(icalparser_parse_string(CalendarLines::forReading(text).constData()));
    if (!root)
        return reading;
    QList<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars << root.get();
    } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        // Several calendars one after the other.
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars << c;
    }
    if (calendars.isEmpty())
        return reading;
    CalendarZones::dropStray(root.get());
    reading.read = true;
    const Window window{firstDay, lastDay(firstDay)};
    QSet<QByteArray> refusedZones;
    for (icalcomponent* calendar : calendars)
        refusedZones += CalendarZones::settle(calendar, window.last.year(), &reading.zoneChanges);
    SeriesExpansion::Budget budget;
    Reader reader(reading, window, refusedZones, budget);
    for (icalcomponent* calendar : calendars)
        reader.read(calendar);
    reading.steps += stepsTaken(budget);
    return reading;
}

struct CalendarOccurrences::PartsReading::State
{
    explicit State(QDate firstDay)
        : window{firstDay, lastDay(firstDay)}
        , zones(window.last.year())
    {
    }

    Window window;
    Ical::Component calendar; // the zones of the calendar being read
    CalendarZones::Settler zones;
    SeriesExpansion::Budget budget;
};

CalendarOccurrences::PartsReading::PartsReading(QDate firstDay)
    : m_state(std::make_unique<State>(firstDay))
{
}

CalendarOccurrences::PartsReading::~PartsReading() = default;

void CalendarOccurrences::PartsReading::beginCalendar()
{
    m_state->calendar.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    m_state->zones.beginCalendar(m_state->calendar.get());
}

void CalendarOccurrences::PartsReading::defineZone(icalcomponent* zone)
{
    m_state->zones.define(zone);
}

bool CalendarOccurrences::PartsReading::ready(icalcomponent* event)
{
    return m_state->zones.ready(event);
}

void CalendarOccurrences::PartsReading::endCalendar()
{
    m_state->zones.placeAll();
}

CalendarOccurrences::Reading
CalendarOccurrences::PartsReading::read(const QList<icalcomponent*>& events)
{
    Reading reading;
    reading.read = true;
    // Each event is read as a child of its calendar, where libical looks its zones up, without
    // being put among the calendar's components: taking it out again would walk all its zones.
    for (icalcomponent* e : events) {
        icalcomponent_set_parent(e, m_state->calendar.get());
        CalendarZones::dropStray(e);
        m_state->zones.need(e);
    }
    const qint64 before = stepsTaken(m_state->budget);
    Reader(reading, m_state->window, m_state->zones.refused(), m_state->budget).read(events);
    reading.steps = stepsTaken(m_state->budget) - before;
    for (icalcomponent* e : events)
        icalcomponent_set_parent(e, nullptr);
    return reading;
}

qint64 CalendarOccurrences::PartsReading::steps() const
{
    return stepsTaken(m_state->budget);
}

qint64 CalendarOccurrences::PartsReading::zoneChanges() const
{
    return m_state->zones.changes();
}
