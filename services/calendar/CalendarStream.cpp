#include "services/calendar/CalendarStream.h"

#include "services/calendar/EventIdentity.h"
#include "services/calendar/IcalHandle.h"

#include <QHash>
#include <QIODevice>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 BlockSize = 1 << 16;

// The file as libical's parser takes it in, as its own reader of a text gives it: up to a line
// end, or as much as the parser asks for, at a time; the text ends at its first NUL byte, as a
// C string does. Read from the device in blocks, each line's bytes looked at once.
class Lines final
{
public:
    explicit Lines(QIODevice& device)
        : m_device(device)
    {
    }

    static char* next(char* out, size_t size, void* self)
    {
        return static_cast<Lines*>(self)->fill(out, size);
    }

private:
    char* fill(char* out, size_t size)
    {
        size_t done = 0;
        while (!m_ended && done + 1 < size) {
            if (m_at == m_block.size() && !refill())
                break;
            const char* from = m_block.constData() + m_at;
            size_t n = qMin(size_t(m_block.size() - m_at), size - 1 - done);
            if (const void* nul = std::memchr(from, '\0', n)) {
                n = size_t(static_cast<const char*>(nul) - from);
                m_ended = true;
            }
            bool lineEnd = false;
            if (const void* newline = std::memchr(from, '\n', n)) {
                n = size_t(static_cast<const char*>(newline) - from) + 1;
                lineEnd = true;
                m_ended = false;
            }
            std::memcpy(out + done, from, n);
            done += n;
            m_at += qsizetype(n);
            if (lineEnd)
                break;
        }
        if (done == 0)
            return nullptr;
        out[done] = '\0';
        return out;
    }

    bool refill()
    {
        m_block = m_device.read(BlockSize);
        m_at = 0;
        if (m_block.isEmpty())
            m_ended = true;
        return !m_ended;
    }

    QIODevice& m_device;
    QByteArray m_block;
    qsizetype m_at = 0;
    bool m_ended = false;
};

// What a line says of the components, as libical's parser reads it: the name before the first
// ';' or ':', and for BEGIN the component's kind, the value up to a comma.
struct Marker
{
    enum Kind { None, Begin, End } kind = None;
    icalcomponent_kind component = ICAL_NO_COMPONENT;
};

Marker markerOf(const char* line)
{
    const char* separator = std::strpbrk(line, ";:");
    if (!separator)
        return {};
    qsizetype length = separator - line;
    while (length > 0 && std::isspace(static_cast<unsigned char>(line[length - 1])))
        --length;
    const QByteArray name = QByteArray(line, length).toUpper();
    if (name == "END")
        return {Marker::End};
    if (name != "BEGIN")
        return {};
    QByteArray value(separator + 1);
    if (const qsizetype comma = value.indexOf(','); comma >= 0)
        value.truncate(comma);
    value = value.trimmed();
    return {Marker::Begin, icalcomponent_string_to_kind(value.constData())};
}

bool isBlank(const char* line)
{
    for (; *line; ++line) {
        if (*line != ' ' && *line != '\n' && *line != '\t')
            return false;
    }
    return true;
}

bool hasProperty(icalcomponent* event, icalproperty_kind kind)
{
    return icalcomponent_get_first_property(event, kind) != nullptr;
}

// A series or a changed occurrence of one, as its calendar's end finds it.
struct Deferred
{
    qint64 place = 0;
    QByteArray text; // the event's lines, unfolded
    bool change = false;
    bool series = false;
};

// One calendar of the file: its time zones, under a component of its own that each event is
// read in, as the whole text's calendar would hold it; and what waits for its end.
class Calendar final
{
public:
    Calendar(QDate firstDay, const CalendarStream::OnOccurrence& onOccurrence)
        : m_holder(icalcomponent_new(ICAL_VCALENDAR_COMPONENT))
        , m_firstDay(firstDay)
        , m_onOccurrence(onOccurrence)
    {
    }

    int leftOut() const { return m_leftOut; }

    // A component of the calendar, whole, with its lines.
    void take(icalcomponent* component, qint64& places, QByteArray& text)
    {
        switch (icalcomponent_isa(component)) {
        case ICAL_VTIMEZONE_COMPONENT:
            icalcomponent_add_component(m_holder.get(), component);
            return;
        case ICAL_VEVENT_COMPONENT:
            event(Ical::Component(component), places++, text);
            return;
        default:
            icalcomponent_free(component);
        }
    }

    // The series and their changes, each read with the changes of its UID, as the calendar's
    // reading does it: a changed occurrence whose series is there is read with it, one whose
    // series is not is read at its own place.
    void finish()
    {
        QHash<QString, std::vector<std::size_t>> byUid;
        std::vector<QString> order;
        std::vector<Ical::Component> events(m_deferred.size());
        for (std::size_t i = 0; i < m_deferred.size(); ++i) {
            events[i].reset(icalparser_parse_string(m_deferred[i].text.constData()));
            if (!events[i] || icalcomponent_isa(events[i].get()) != ICAL_VEVENT_COMPONENT) {
                events[i].reset();
                continue;
            }
            const QString uid = EventIdentity::uidOf(events[i].get());
            auto& group = byUid[uid];
            if (group.empty())
                order.push_back(uid);
            group.push_back(i);
        }
        for (const QString& uid : order) {
            const std::vector<std::size_t>& group = byUid[uid];
            std::vector<icalcomponent*> changes;
            bool series = false;
            for (const std::size_t i : group) {
                if (m_deferred[i].change)
                    changes.push_back(events[i].get());
                else
                    series = series || m_deferred[i].series;
            }
            for (const std::size_t i : group) {
                const Deferred& d = m_deferred[i];
                if (!d.change) {
                    std::vector<icalcomponent*> with = {events[i].get()};
                    if (d.series)
                        with.insert(with.end(), changes.begin(), changes.end());
                    read(with, d.place);
                } else if (!series) {
                    read({events[i].get()}, d.place);
                }
            }
        }
        m_deferred.clear();
    }

private:
    void event(Ical::Component e, qint64 place, QByteArray& text)
    {
        const bool change = hasProperty(e.get(), ICAL_RECURRENCEID_PROPERTY);
        const bool series =
            hasProperty(e.get(), ICAL_RRULE_PROPERTY) || hasProperty(e.get(), ICAL_RDATE_PROPERTY);
        if (!change && !series && zonesKnown(e.get())) {
            read({e.get()}, place);
            return;
        }
        m_deferred.push_back({place, std::move(text), change, series});
        text = QByteArray();
    }

    // Whether every zone the event names is one the calendar has defined so far: one defined
    // later would give its times another reading, so such an event waits for the end too.
    bool zonesKnown(icalcomponent* e) const
    {
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_ANY_PROPERTY)) {
            icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            if (tzid && !icalcomponent_get_timezone(m_holder.get(), icalparameter_get_tzid(tzid)))
                return false;
        }
        return true;
    }

    // The occurrences of these events read in the calendar, all of them at one place.
    void read(const std::vector<icalcomponent*>& events, qint64 place)
    {
        for (icalcomponent* e : events)
            icalcomponent_add_component(m_holder.get(), e);
        CalendarOccurrences::Reading reading =
            CalendarOccurrences::read(m_holder.get(), m_firstDay);
        for (icalcomponent* e : events)
            icalcomponent_remove_component(m_holder.get(), e);
        m_leftOut += reading.leftOut;
        for (CalendarOccurrence& o : reading.occurrences)
            m_onOccurrence(place, std::move(o));
    }

    Ical::Component m_holder;
    QDate m_firstDay;
    const CalendarStream::OnOccurrence& m_onOccurrence;
    std::vector<Deferred> m_deferred;
    int m_leftOut = 0;
};

struct ParserFree
{
    void operator()(icalparser* parser) const { icalparser_free(parser); }
};

// Malformed data is not fatal while the file is read, as libical's own reading of a text has it.
class NonFatalErrors final
{
public:
    NonFatalErrors()
        : m_was(icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR))
    {
        icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    }
    ~NonFatalErrors() { icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, m_was); }
    NonFatalErrors(const NonFatalErrors&) = delete;
    NonFatalErrors& operator=(const NonFatalErrors&) = delete;

private:
    icalerrorstate m_was;
};

} // namespace

CalendarStream::Reading CalendarStream::read(QIODevice& device, QDate firstDay,
                                             const OnOccurrence& onOccurrence)
{
    Reading reading;
    const NonFatalErrors nonFatal;
    Lines lines(device);
    const std::unique_ptr<icalparser, ParserFree> parser(icalparser_new());
    icalparser_set_gen_data(parser.get(), &lines);
    // The depth of components as the parser counts BEGIN and END. A calendar's own lines are
    // not given to the parser, so each component of it comes out whole as soon as it ends.
    int depth = 0;
    bool inCalendar = false; // at depth 1 and more: inside a VCALENDAR of the top level
    std::unique_ptr<Calendar> calendar;
    qint64 places = 0;
    QByteArray text; // the lines of the component being read
    while (char* line = icalparser_get_line(parser.get(), &Lines::next)) {
        const std::unique_ptr<char, decltype(&icalmemory_free_buffer)> owned(
            line, &icalmemory_free_buffer);
        const Marker marker = markerOf(line);
        if (depth == 0) {
            if (marker.kind == Marker::Begin) {
                depth = 1;
                inCalendar = marker.component == ICAL_VCALENDAR_COMPONENT;
                if (inCalendar)
                    calendar = std::make_unique<Calendar>(firstDay, onOccurrence);
            }
            continue; // a line outside every component, which the parser passes over
        }
        if (!inCalendar) { // another component of the top level: not looked at
            depth += marker.kind == Marker::Begin ? 1 : marker.kind == Marker::End ? -1 : 0;
            continue;
        }
        if (depth == 1 && marker.kind != Marker::Begin) {
            if (marker.kind == Marker::End) {
                calendar->finish();
                reading.read = true;
                reading.leftOut += calendar->leftOut();
                reading.wholeBelow = places;
                calendar.reset();
                depth = 0;
            }
            continue; // the calendar's own properties
        }
        depth += marker.kind == Marker::Begin ? 1 : marker.kind == Marker::End ? -1 : 0;
        if (!isBlank(line))
            text.append(line).append("\r\n");
        if (icalcomponent* whole = icalparser_add_line(parser.get(), line)) {
            calendar->take(whole, places, text);
            text.clear();
        }
    }
    return reading;
}
