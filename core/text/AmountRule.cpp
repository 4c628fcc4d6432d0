#include "core/text/AmountRule.h"

#include "core/text/TextFormats.h"
#include "core/text/Trim.h"

#include <cmath>
#include <optional>

namespace {

QString zero()
{
    return QStringLiteral("0,00");
}

// The value in cents, rounded half up on the double's exact value, in integer arithmetic: the
// double is its 53-bit mantissa m times 2^e, and m x 100 needs no more than 60 bits. None where
// the cents do not fit a signed 64-bit integer.
std::optional<qint64> roundedCents(double value)
{
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction x 2^exponent
    const auto mantissa = static_cast<quint64>(std::ldexp(fraction, 53));
    const int shift = exponent - 53; // value = mantissa x 2^shift
    const quint64 hundredfold = mantissa * 100;
    if (shift >= 0) {
        if (hundredfold != 0 && (shift >= 63 || (hundredfold >> (63 - shift)) != 0))
            return std::nullopt;
        return static_cast<qint64>(hundredfold << shift);
    }
    if (-shift > 61) // below half a cent: hundredfold < 2^60
        return 0;
    const int bits = -shift;
    return static_cast<qint64>((hundredfold + (quint64(1) << (bits - 1))) >> bits);
}

} // namespace

QString normalisedAmount(QStringView text)
{
    const QStringView trimmed = Trim::view(text);
    if (trimmed.isEmpty())
        return zero();
    const std::optional<double> value = TextFormats::parseNumber(trimmed);
    if (!value)
        return zero();

    // The text holds digits and a comma alone, so the value is not negative. Cents beyond a
    // 64-bit integer do not round: such a text is no amount.
    const std::optional<qint64> cents = roundedCents(*value);
    if (!cents)
        return zero();

    QString result = TextFormats::numberText(static_cast<double>(*cents) / 100.0);
    const qsizetype comma = result.indexOf(u',');
    if (comma < 0)
        result += QStringLiteral(",00");
    else if (comma == result.size() - 2)
        result += u'0';
    return result;
}
