#include "services/calendar/CalendarLines.h"

#include <algorithm>

namespace {

// RFC 5545's folding: 75 octets to a line, a continuation line starting with a blank.
constexpr qsizetype FoldBytes = 75;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The name of a content line, up to its parameters or its value.
QByteArrayView nameOf(QByteArrayView line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    return line.first(end);
}

// Lists of dates, each of which counts: never cut.
bool isDateList(QByteArrayView name)
{
    return name.compare("RDATE", Qt::CaseInsensitive) == 0 ||
           name.compare("EXDATE", Qt::CaseInsensitive) == 0;
}

// Past so many bytes without a ';' or ':', a line's name is none of the lists of dates.
constexpr qsizetype LongestListName = 6;

// Where the value of a content line starts: after the first colon outside a quoted parameter
// value; -1 when there is none in the first `within` bytes.
qsizetype valueStart(QByteArrayView line, qsizetype within)
{
    bool quoted = false;
    for (qsizetype i = 0; i < std::min(within, line.size()); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i + 1;
    }
    return -1;
}

// The line cut to `most` bytes between two characters, with no backslash left without the
// character it escapes; empty when its name and parameters alone take more.
QByteArrayView cut(QByteArrayView line, qsizetype most)
{
    const qsizetype value = valueStart(line, most);
    if (value < 0)
        return {};
    qsizetype end = most;
    while (end > value && isContinuationByte(line[end]))
        --end;
    qsizetype backslashes = 0;
    while (end - backslashes > value && line[end - backslashes - 1] == '\\')
        ++backslashes;
    if (backslashes % 2 == 1)
        --end;
    return line.first(end);
}

// The line folded into pieces of at most FoldBytes, each after the first behind a blank, cut
// between two characters where the line's bytes allow it.
void appendFolded(QByteArray& out, QByteArrayView line)
{
    qsizetype at = 0;
    qsizetype room = FoldBytes;
    while (line.size() - at > room) {
        qsizetype end = at + room;
        while (end > at + 1 && isContinuationByte(line[end]))
            --end;
        out.append(line.sliced(at, end - at));
        out.append("\r\n ");
        at = end;
        room = FoldBytes - 1;
    }
    out.append(line.sliced(at));
    out.append("\r\n");
}

QByteArray rewritten(QByteArrayView text, qsizetype most)
{
    const qsizetype nul = text.indexOf('\0');
    const qsizetype size = nul >= 0 ? nul : text.size();
    QByteArray out;
    out.reserve(size + size / 16 + 2);
    CalendarLines::Rewriter rewriter(most);
    rewriter.add(text, out);
    rewriter.finish(out);
    return out;
}

} // namespace

QByteArray CalendarLines::forReading(QByteArrayView text)
{
    return rewritten(text, MostReadBytes);
}

QByteArray CalendarLines::folded(QByteArrayView text)
{
    return rewritten(text, 0);
}

CalendarLines::Rewriter::Rewriter(qsizetype most)
    : m_most(most)
{
}

bool CalendarLines::Rewriter::add(QByteArrayView part, QByteArray& out)
{
    if (m_ended)
        return false;
    if (const qsizetype nul = part.indexOf('\0'); nul >= 0) {
        part = part.first(nul);
        m_ended = true;
    }
    m_out = &out;
    qsizetype at = 0;
    while (at < part.size()) {
        const qsizetype newline = part.indexOf('\n', at);
        const bool ends = newline >= 0;
        const qsizetype end = ends ? newline : part.size();
        QByteArrayView bytes = part.sliced(at, end - at);
        // A CR ends a line only right before its LF, which may come in the next part.
        if (m_carriage) {
            m_carriage = false;
            if (!bytes.isEmpty() || !ends)
                physical("\r");
        }
        if (bytes.endsWith('\r')) {
            bytes.chop(1);
            m_carriage = !ends;
        }
        physical(bytes);
        if (ends)
            endPhysical();
        at = end + 1;
    }
    m_out = nullptr;
    return !m_ended;
}

void CalendarLines::Rewriter::finish(QByteArray& out)
{
    m_out = &out;
    m_carriage = false; // a CR at the very end closes the last line
    if (!m_atStart)
        endPhysical();
    finishLine(out);
    m_out = nullptr;
}

void CalendarLines::Rewriter::physical(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_atStart) {
        m_atStart = false;
        if (bytes[0] == ' ' || bytes[0] == '\t')
            bytes = bytes.sliced(1); // it goes on with the content line before it
        else
            begin();
    }
    if (!m_decided) {
        // Its first bytes wait until they tell whether the line is a list of dates.
        const qsizetype taken = std::min(bytes.size(), LongestListName + 1 - m_name.size());
        m_name.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (m_name.size() > LongestListName || nameOf(m_name).size() < m_name.size())
            decide();
    }
    if (!bytes.isEmpty())
        append(bytes);
}

void CalendarLines::Rewriter::endPhysical()
{
    if (m_atStart) // an empty line: it ends the content line before it
        begin();
    if (!m_decided)
        decide();
    m_atStart = true;
}

void CalendarLines::Rewriter::begin()
{
    finishLine(*m_out);
    m_any = true;
    m_name.clear();
    m_keepAll = m_most <= 0;
    m_decided = m_keepAll;
}

void CalendarLines::Rewriter::decide()
{
    m_keepAll = isDateList(nameOf(m_name));
    m_decided = true;
    append(m_name);
    m_name.clear();
}

void CalendarLines::Rewriter::append(QByteArrayView piece)
{
    // Past the most a line may keep and the one byte that tells it is longer, the rest is never
    // looked at.
    const qsizetype room = std::max<qsizetype>(0, m_most + 1 - m_line.size());
    if (!m_keepAll && piece.size() > room)
        piece.truncate(room);
    m_line.append(piece);
}

void CalendarLines::Rewriter::finishLine(QByteArray& out)
{
    if (!m_any)
        return;
    QByteArrayView whole(m_line);
    if (!m_keepAll && whole.size() > m_most)
        whole = cut(whole, m_most);
    const QByteArrayView bare = whole.trimmed();
    const bool zoneBegins = bare.compare("BEGIN:VTIMEZONE", Qt::CaseInsensitive) == 0;
    if (zoneBegins && !m_inZone) {
        m_inZone = true;
        m_leftOut = ++m_zones > MostZones;
    }
    if (!whole.isEmpty() && !(m_inZone && m_leftOut))
        appendFolded(out, whole);
    if (m_inZone && bare.compare("END:VTIMEZONE", Qt::CaseInsensitive) == 0)
        m_inZone = false;
    m_line.clear();
}
