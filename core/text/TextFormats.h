#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The text forms of the whole program, whatever the system's regional settings: dates as
// dd/mm/yyyy, numbers with ',' as decimal separator and no thousands separator.
namespace TextFormats {

QString dateText(QDate date);

// One character of a text or of the archive's bytes (digits and '/' are the same in both).
inline char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}
inline char16_t unitAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// Day and month of one or two digits, a four-digit year, '/' between them. Works on any text
// whose characters convert to char16_t (QStringView, or the archive's bytes).
template <class View> std::optional<QDate> parseDate(View text)
{
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unitAt(text, i);
        if (c == u'/') {
            if (++part > 2)
                return std::nullopt;
        } else if (c >= u'0' && c <= u'9') {
            parts[part] = parts[part] * 10 + (c - u'0');
            if (++digits[part] > 4)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 ||
        digits[2] != 4)
        return std::nullopt;
    const QDate date(parts[2], parts[1], parts[0]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Decimal digits and nothing else, as many as fit in 64 bits (18): no sign, no blank, leading
// zeros allowed; std::nullopt for an empty text. The one reader of whole numbers' digits: the
// notice, a typed date's parts, a card's number in its UID.
template <class View> std::optional<qint64> parseDigits(View text)
{
    if (text.size() == 0 || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unitAt(text, i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + qint64(c - u'0');
    }
    return value;
}

// A whole decimal number with an optional sign, at most 9 digits, as the advance notice is read.
template <class View> std::optional<int> parseWholeNumber(View text)
{
    const bool hasSign = text.size() > 0 && (unitAt(text, 0) == u'+' || unitAt(text, 0) == u'-');
    const View digits = hasSign ? text.sliced(1) : text;
    if (digits.size() > 9)
        return std::nullopt;
    const std::optional<qint64> value = parseDigits(digits);
    if (!value)
        return std::nullopt;
    return int(hasSign && unitAt(text, 0) == u'-' ? -*value : *value);
}

// At most 15 significant digits, no trailing zeros after the comma, none for a whole number.
QString numberText(double value);

// Digits with at most one ',' as decimal separator; nothing else.
std::optional<double> parseNumber(QStringView text);

} // namespace TextFormats
