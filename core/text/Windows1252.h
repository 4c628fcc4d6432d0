#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

// The 8-bit code page of the archive and of the spreadsheet files.
namespace Windows1252 {

// Bytes 0x80 to 0x9F; the five holes of the code page map to the C1 control of the same value.
inline constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of one byte.
constexpr char16_t character(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 0x80 && b < 0xA0) ? HighControls[b - 0x80] : char16_t(b);
}

QString decode(QByteArrayView bytes);
// Writes bytes.size() characters at to.
void decodeInto(QByteArrayView bytes, char16_t* to);

// The text in its composed form (a letter and its combining accents as one character, where
// Unicode has one); a character the code page still lacks becomes '?'.
QByteArray encode(QStringView text);

// As encode(), but a character the code page lacks becomes its plain letter where it has one
// (an accented letter outside the code page loses its accent) and '?' otherwise.
QByteArray encodeBestFit(QStringView text);

// The byte for one character, or 0 when the code page lacks it (U+0000 itself aside).
char byteFor(char16_t c, bool* ok);

} // namespace Windows1252
