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

// The most time zone definitions (VTIMEZONE) a text keeps; those after them are left out. libical
// frees a calendar's zones in a time that grows with the square of their number, and a calendar
// of any client defines a few of them.
constexpr int MostZones = 1000;

// The text with its values cut to MostReadBytes, its zones after MostZones left out and every
// line folded: what the cards are read from.
QByteArray forReading(QByteArrayView text);

// The same text with no value cut (its zones after MostZones left out all the same), every line
// folded: what is changed and sent back.
QByteArray folded(QByteArrayView text);

// The rewriting of forReading() (or of folded(), for `most` 0) for a text given a part at a
// time: the parts given one after the other make the lines of the whole text, each once the
// next has begun. What it holds is the content line being unfolded, no more than `most` bytes
// of it (a list of dates whole).
class Rewriter final
{
public:
    explicit Rewriter(qsizetype most = MostReadBytes);

    // Appends to `out` the lines that `part` ends; false once the text has ended at a NUL,
    // after which nothing more is taken.
    bool add(QByteArrayView part, QByteArray& out);
    // The end of the text: its last line to `out`.
    void finish(QByteArray& out);

private:
    void physical(QByteArrayView bytes);
    void endPhysical();
    void begin();
    void decide();
    void append(QByteArrayView piece);
    void finishLine(QByteArray& out);

    qsizetype m_most;
    QByteArray m_line;           // the content line being unfolded
    QByteArray m_name;           // the first bytes of its first line, while its kind is not known
    bool m_any = false;          // a content line has begun
    bool m_keepAll = false;      // nothing of it is cut
    bool m_decided = true;       // m_keepAll is known
    bool m_atStart = true;       // at the start of a physical line
    bool m_carriage = false;     // a CR held back: a line end when a LF follows
    bool m_ended = false;        // a NUL was met
    int m_zones = 0;             // the zone definitions begun
    bool m_inZone = false;       // within a zone definition...
    bool m_leftOut = false;      // ...left out
    QByteArray* m_out = nullptr; // where finished lines go, while a part is taken
};

} // namespace CalendarLines
