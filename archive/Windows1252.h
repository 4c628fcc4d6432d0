#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code page of the archive and of the spreadsheet files.
namespace Windows1252 {

QString decode(QByteArrayView bytes);
// Writes bytes.size() characters at to.
void decodeInto(QByteArrayView bytes, char16_t* to);

// A character the code page lacks becomes '?'.
QByteArray encode(QStringView text);

// As encode(), but a character the code page lacks becomes its plain letter where it has one
// (an accented letter outside the code page loses its accent) and '?' otherwise.
QByteArray encodeBestFit(QStringView text);

// The byte for one character, or 0 when the code page lacks it (U+0000 itself aside).
char byteFor(char16_t c, bool* ok);

} // namespace Windows1252
