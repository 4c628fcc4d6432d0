#include "core/lists/SearchCriteria.h"

#include "core/text/LetterCase.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <array>

void SearchCriteria::add(TScheda::Field field, const QString& typed)
{
    if (Trim::view(typed).isEmpty())
        return;
    m_conditions.push_back({field, LetterCase::lowerAZ(typed)});
}

bool SearchCriteria::matches(const RecordView& record) const
{
    // The widest searchable field holds 250 characters: decoded on the stack, card after card.
    std::array<char16_t, 256> decoded;
    for (const Condition& condition : m_conditions) {
        const QByteArrayView bytes = record.bytes(condition.field);
        const qsizetype length = qMin<qsizetype>(bytes.size(), qsizetype(decoded.size()));
        Windows1252::decodeInto(bytes.first(length), decoded.data());
        if (!LetterCase::contains(QStringView(decoded.data(), length), condition.lowered))
            return false;
    }
    return true;
}
