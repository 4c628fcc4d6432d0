#include "core/card/CardRules.h"

#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

namespace CardRules {

std::optional<Required> firstMissing(const TScheda& card)
{
    for (const Required& required : RequiredFields) {
        if (Trim::view(card[required.field]).isEmpty())
            return required;
    }
    return std::nullopt;
}

QString composedTime(QStringView hour, QStringView minute)
{
    return Trim::view(hour) + u':' + Trim::view(minute);
}

bool isFulfilled(const TScheda& card)
{
    return Trim::view(card[TScheda::Ottemperata]) == TScheda::fulfilled();
}

TScheda normalised(const TScheda& card)
{
    TScheda stored = card;
    if (Trim::view(stored[TScheda::Importo]).isEmpty())
        stored[TScheda::Importo] = defaultAmount();
    stored[TScheda::Ora] = composedTime(card[TScheda::OreApp], card[TScheda::MinutiApp]);
    stored[TScheda::Ottemperata] =
        isFulfilled(card) ? TScheda::fulfilled() : TScheda::notFulfilled();
    return TScheda::decode(stored.encode());
}

QString fitted(TScheda::Field field, QStringView text, bool* cut)
{
    const QString clean = Trim::text(ControlCharacters::blanked(text));
    const QByteArray bytes = Windows1252::encode(clean);
    const bool longer = bytes.size() > TScheda::Layout[field].capacity;
    if (cut)
        *cut = longer;
    return longer ? Trim::text(Windows1252::decode(bytes.left(TScheda::Layout[field].capacity)))
                  : clean;
}

} // namespace CardRules
