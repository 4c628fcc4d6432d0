#pragma once

#include <QString>
#include <QStringView>

// Control characters have no place inside a card's text: a tab, a line break, an escape or a
// NUL would split a list line or reach the spreadsheet raw. Each one becomes a blank; the
// trimming rule (Trim) then takes those at either end away.
namespace ControlCharacters {

// C0 (0 to 31), DEL and C1 (0x80 to 0x9F).
constexpr bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The text with each control character as a blank, in place.
inline void blankIn(QString& text)
{
    for (QChar& c : text) {
        if (isControl(c.unicode()))
            c = u' ';
    }
}

inline QString blanked(QStringView text)
{
    QString out = text.toString();
    blankIn(out);
    return out;
}

} // namespace ControlCharacters
