#include "archive/Windows1252.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F; the five holes of the code page map to the C1 control of the same value.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray encodeWith(QStringView text, bool bestFit)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool ok = false;
        const char b = Windows1252::byteFor(c.unicode(), &ok);
        if (ok) {
            out.append(b);
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character in two code units: one '?'
        } else if (bestFit) {
            const QString parts = QString(c).normalized(QString::NormalizationForm_KD);
            if (!parts.isEmpty() && parts.front() != c) {
                const char base = Windows1252::byteFor(parts.front().unicode(), &ok);
                if (ok) {
                    out.append(base);
                    continue;
                }
            }
        }
        out.append('?');
    }
    return out;
}

} // namespace

namespace Windows1252 {

char byteFor(char16_t c, bool* ok)
{
    *ok = true;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    *ok = false;
    return 0;
}

void decodeInto(QByteArrayView bytes, char16_t* to)
{
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *to++ = (b >= 0x80 && b < 0xA0) ? HighControls[b - 0x80] : char16_t(b);
    }
}

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    decodeInto(bytes, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QByteArray encode(QStringView text)
{
    return encodeWith(text, false);
}

QByteArray encodeBestFit(QStringView text)
{
    return encodeWith(text, true);
}

} // namespace Windows1252
