#include "core/archive/PackedCard.h"

#include <cstring>

PackedCard::PackedCard(const TScheda& card)
{
    char record[TScheda::RecordSize];
    card.encodeInto(record);
    qsizetype size = 0;
    for (const TScheda::Slot slot : TScheda::Layout)
        size += 1 + static_cast<unsigned char>(record[slot.offset]);
    m_bytes.reserve(size);
    for (const TScheda::Slot slot : TScheda::Layout)
        m_bytes.append(record + slot.offset, 1 + static_cast<unsigned char>(record[slot.offset]));
}

void PackedCard::recordInto(char* record) const
{
    std::memset(record, 0, TScheda::RecordSize);
    const char* from = m_bytes.constData();
    const char* const end = from + m_bytes.size();
    for (const TScheda::Slot slot : TScheda::Layout) {
        if (from == end)
            break; // an empty card
        const qsizetype length = 1 + static_cast<unsigned char>(*from);
        std::memcpy(record + slot.offset, from, std::size_t(length));
        from += length;
    }
}

QByteArray PackedCard::record() const
{
    QByteArray bytes(TScheda::RecordSize, Qt::Uninitialized);
    recordInto(bytes.data());
    return bytes;
}

TScheda PackedCard::card() const
{
    char bytes[TScheda::RecordSize];
    recordInto(bytes);
    return TScheda::decode(QByteArrayView(bytes, TScheda::RecordSize));
}
