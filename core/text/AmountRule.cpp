#include "core/text/AmountRule.h"

#include "core/text/TextFormats.h"
#include "core/text/Trim.h"

#include <cmath>
#include <limits>

// v x 100 + 0.5 must be formed without rounding: a 53-bit double times 100 needs 60 bits.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the amount rule needs an extended long double");

namespace {

QString zero()
{
    return QStringLiteral("0,00");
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

    const long double scaled = std::trunc(static_cast<long double>(*value) * 100.0L + 0.5L);
    // Cents beyond a 64-bit integer do not round: such a text is no amount.
    if (!(std::fabs(scaled) < 0x1p63L))
        return zero();
    const auto cents = static_cast<qint64>(scaled);

    QString result = TextFormats::numberText(static_cast<double>(cents) / 100.0);
    const qsizetype comma = result.indexOf(u',');
    if (comma < 0)
        result += QStringLiteral(",00");
    else if (comma == result.size() - 2)
        result += u'0';
    return result;
}
