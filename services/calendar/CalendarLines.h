#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The lines of a calendar's text as libical's parser is given them. The parser's time grows with
// the square of a line's length, so no line it sees is long: each content line is unfolded
// (RFC 5545, 3.1) and written again folded, and for reading a value longer than any reader here
// needs is cut first. The text ends, as for the parser, at its first NUL.
namespace CalendarLines {

// A content line's most bytes once unfolded, for reading: far more than the longest text a card
// takes from it (a description holds several fields, each written with its label, its escapes
// and characters of up to four bytes). A line longer than that keeps its first bytes, cut
// between two characters and never inside an escape; one whose name and parameters alone are
// longer is left out.
constexpr qsizetype MostReadBytes = 16 * 1024;

// The text with its values cut to MostReadBytes and every line folded: what the cards are read
// from.
QByteArray forReading(QByteArrayView text);

// The same text with nothing cut, every line folded: what is changed and sent back.
QByteArray folded(QByteArrayView text);

} // namespace CalendarLines
