#include "core/text/Windows1252.h"

namespace {

// Below U+0300 no character is ever composed with another.
bool mayCompose(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return true;
    }
    return false;
}

QByteArray encodeComposed(QStringView text, bool bestFit)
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

QByteArray encodeWith(QStringView text, bool bestFit)
{
    // A letter followed by a combining accent is one character of the code page when composed:
    // "e" and U+0301 are "\u00E9".
    if (mayCompose(text))
        return encodeComposed(text.toString().normalized(QString::NormalizationForm_C), bestFit);
    return encodeComposed(text, bestFit);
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
    for (const char ch : bytes)
        *to++ = character(ch);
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
