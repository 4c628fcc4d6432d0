#include "core/lists/ListOrder.h"

#include "core/text/TextFormats.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <cstring>

namespace {

// Where the summary line holds the card's date and time: "Data: " date(10) "  Ora: " time(5).
constexpr qsizetype DateAt = 6;
constexpr qsizetype DateWidth = 10;
constexpr qsizetype TimeAt = 23;
constexpr qsizetype TimeWidth = 5;

constexpr int MinuteBits = 11;
constexpr quint64 NoTime = 24 * 60; // after every minute of the day

QByteArrayView piece(QByteArrayView line, qsizetype at, qsizetype width)
{
    if (line.size() <= at)
        return {};
    return Trim::view(line.sliced(at, qMin(width, line.size() - at)));
}

// "h:mm" or "hh:mm" of a day, as the minutes since midnight.
quint64 minutesOf(QByteArrayView time)
{
    const qsizetype colon = time.indexOf(':');
    if (colon < 1 || colon > 2 || time.size() != colon + 3)
        return NoTime;
    const std::optional<qint64> hour = TextFormats::parseDigits(time.first(colon));
    const std::optional<qint64> minute = TextFormats::parseDigits(time.sliced(colon + 1));
    if (!hour || !minute || *hour > 23 || *minute > 59)
        return NoTime;
    return quint64(*hour * 60 + *minute);
}

char16_t folded(char byte)
{
    const char16_t c = Windows1252::character(byte);
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

} // namespace

quint64 calendarKey(QByteArrayView line)
{
    const std::optional<QDate> date = TextFormats::parseDate(piece(line, DateAt, DateWidth));
    if (!date)
        return UndatedKey;
    return (quint64(date->toJulianDay()) << MinuteBits) | minutesOf(piece(line, TimeAt, TimeWidth));
}

int compareListLines(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    qsizetype i = 0;
    while (i < common) {
        // Equal bytes are equal characters: runs of them are passed over eight at a time.
        for (quint64 x = 0, y = 0; i + 8 <= common; i += 8) {
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y)
                break;
        }
        while (i < common && a[i] == b[i])
            ++i;
        if (i == common)
            break;
        const char16_t x = folded(a[i]);
        const char16_t y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        ++i; // the same letter in another case
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
