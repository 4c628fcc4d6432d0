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
bool isDateList(QByteArrayView line)
{
    const QByteArrayView name = nameOf(line);
    return name.compare("RDATE", Qt::CaseInsensitive) == 0 ||
           name.compare("EXDATE", Qt::CaseInsensitive) == 0;
}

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
    if (nul >= 0)
        text = text.first(nul);
    QByteArray out;
    out.reserve(text.size() + text.size() / 16 + 2);
    QByteArray line;      // the content line being unfolded
    bool any = false;     // a content line has begun
    bool keepAll = false; // nothing of it is cut
    // What is kept of a physical line: past the most a line may keep and the one byte that
    // tells it is longer, the rest is never looked at.
    const auto append = [&](QByteArrayView piece) {
        const qsizetype room = std::max<qsizetype>(0, most + 1 - line.size());
        if (!keepAll && piece.size() > room)
            piece.truncate(room);
        line.append(piece);
    };
    const auto finish = [&] {
        if (!any)
            return;
        QByteArrayView whole(line);
        if (!keepAll && whole.size() > most)
            whole = cut(whole, most);
        if (!whole.isEmpty())
            appendFolded(out, whole);
        line.clear();
    };
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView physical = text.sliced(at, end - at);
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t')) {
            append(physical.sliced(1));
        } else {
            finish();
            any = true;
            keepAll = most <= 0 || isDateList(physical);
            append(physical);
        }
        at = end + 1;
    }
    finish();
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
