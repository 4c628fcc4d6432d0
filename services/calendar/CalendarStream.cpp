#include "services/calendar/CalendarStream.h"

#include "services/calendar/CalendarLines.h"
#include "services/calendar/EventIdentity.h"
#include "services/calendar/IcalHandle.h"

#include <QHash>
#include <QIODevice>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 BlockSize = 1 << 16;

// The file as libical's parser takes it in, as the reading of the whole text gives it: its lines
// rewritten first (CalendarLines: none long, the text ending at its first NUL byte), then up to
// a line end, or as much as the parser asks for, at a time. Read from the device in blocks, up
// to a most of bytes.
class Lines final
{
public:
    Lines(QIODevice& device, qint64 mostBytes)
        : m_device(device)
        , m_mostBytes(mostBytes)
    {
    }

    static char* next(char* out, size_t size, void* self)
    {
        return static_cast<Lines*>(self)->fill(out, size);
    }

    // The device gave more than the most of bytes: the reading stopped there.
    bool tooLarge() const { return m_tooLarge; }

private:
    char* fill(char* out, size_t size)
    {
        while (m_at == m_lines.size() && !m_ended)
            refill();
        if (m_at == m_lines.size() || size < 2)
            return nullptr;
        const char* from = m_lines.constData() + m_at;
        size_t n = qMin(size_t(m_lines.size() - m_at), size - 1);
        if (const void* newline = std::memchr(from, '\n', n))
            n = size_t(static_cast<const char*>(newline) - from) + 1;
        std::memcpy(out, from, n);
        out[n] = '\0';
        m_at += qsizetype(n);
        return out;
    }

    void refill()
    {
        m_lines.clear();
        m_at = 0;
        // One byte more than the most tells a file that grew, or a device, from one that fits.
        const qint64 left = m_mostBytes - m_read;
        const QByteArray block = m_device.read(left >= BlockSize ? BlockSize : left + 1);
        m_read += block.size();
        if (m_read > m_mostBytes) {
            m_tooLarge = true;
            m_lines.clear();
            m_ended = true;
            return;
        }
        if (block.isEmpty() || !m_rewriter.add(block, m_lines)) {
            m_rewriter.finish(m_lines);
            m_ended = true;
        }
    }

    QIODevice& m_device;
    const qint64 m_mostBytes;
    CalendarLines::Rewriter m_rewriter;
    QByteArray m_lines; // rewritten, for the parser
    qsizetype m_at = 0;
    qint64 m_read = 0;
    bool m_ended = false;
    bool m_tooLarge = false;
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

// One calendar of the file, its events read as the whole text's calendar would hold them (its
// zones kept by the reading of the parts), and what waits for its end.
class Calendar final
{
public:
    Calendar(CalendarOccurrences::PartsReading& parts,
             const CalendarStream::OnOccurrence& onOccurrence)
        : m_parts(parts)
        , m_onOccurrence(onOccurrence)
    {
        m_parts.beginCalendar();
    }

    // What the calendar's events came to, once it is read to its end.
    const CalendarStream::Reading& reading() const { return m_reading; }

    // A component of the calendar, whole, with its lines.
    void take(icalcomponent* component, qint64& places, QByteArray& text)
    {
        switch (icalcomponent_isa(component)) {
        case ICAL_VTIMEZONE_COMPONENT:
            m_parts.defineZone(component);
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
        m_parts.endCalendar();
        QHash<QString, std::vector<std::size_t>> byUid;
        std::vector<QString> order;
        std::vector<Ical::Component> events(m_deferred.size());
        for (std::size_t i = 0; i < m_deferred.size(); ++i) {
            events[i].reset(icalparser_parse_string(m_deferred[i].text.constData()));
            m_deferred[i].text = QByteArray();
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
            QList<icalcomponent*> changes;
            bool series = false;
            for (const std::size_t i : group) {
                if (m_deferred[i].change)
                    changes.append(events[i].get());
                else
                    series = series || m_deferred[i].series;
            }
            for (const std::size_t i : group) {
                const Deferred& d = m_deferred[i];
                if (!d.change) {
                    QList<icalcomponent*> with = {events[i].get()};
                    if (d.series)
                        with.append(changes);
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
        // An event naming a zone the calendar may define further on waits for its end too: that
        // definition would give its times another reading.
        if (!change && !series && m_parts.ready(e.get())) {
            read({e.get()}, place);
            return;
        }
        m_deferred.push_back({place, std::move(text), change, series});
        text = QByteArray();
    }

    // The occurrences of these events read in the calendar, all of them at one place.
    void read(const QList<icalcomponent*>& events, qint64 place)
    {
        CalendarOccurrences::Reading reading = m_parts.read(events);
        m_reading.leftOut += reading.leftOut;
        m_reading.bounded += reading.bounded;
        m_reading.goingOn += reading.goingOn;
        for (CalendarOccurrence& o : reading.occurrences)
            m_onOccurrence(place, std::move(o));
    }

    CalendarOccurrences::PartsReading& m_parts;
    const CalendarStream::OnOccurrence& m_onOccurrence;
    std::vector<Deferred> m_deferred;
    CalendarStream::Reading m_reading;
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
                                             const OnOccurrence& onOccurrence, qint64 mostBytes)
{
    Reading reading;
    const NonFatalErrors nonFatal;
    Lines lines(device, mostBytes);
    CalendarOccurrences::PartsReading parts(firstDay);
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
                    calendar = std::make_unique<Calendar>(parts, onOccurrence);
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
                reading.leftOut += calendar->reading().leftOut;
                reading.bounded += calendar->reading().bounded;
                reading.goingOn += calendar->reading().goingOn;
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
    reading.steps = parts.steps();
    reading.zoneChanges = parts.zoneChanges();
    if (lines.tooLarge()) {
        Reading none;
        none.tooLarge = true;
        none.steps = reading.steps;
        none.zoneChanges = reading.zoneChanges;
        return none;
    }
    return reading;
}
