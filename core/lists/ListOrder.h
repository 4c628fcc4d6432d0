#pragma once

#include <QByteArrayView>

// The order of the sorted lists (the summary lists and the search results): calendar order.
// Lines go by the date of their card, then by its time, then by their text, then by card
// number; a line whose date does not read comes after every dated one, and a time that does not
// read after the times of its day. The lines are the cards' summary lines as Windows-1252 bytes.

#include <limits>

// A summary line's date and time as one number that orders as they do.
quint64 calendarKey(QByteArrayView line);
// The key of a line whose date does not read: after every other.
constexpr quint64 UndatedKey = std::numeric_limits<quint64>::max();
// The text order used between lines of the same date and time: character codes, a-z taken as
// A-Z, a prefix first; negative, zero or positive.
int compareListLines(QByteArrayView a, QByteArrayView b);
