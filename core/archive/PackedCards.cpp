#include "core/archive/PackedCards.h"

#include <cstring>

qint64 PackedCards::add(const TScheda& card)
{
    char record[TScheda::RecordSize];
    card.encodeInto(record);
    const qint64 at = m_bytes.size();
    for (const TScheda::Slot slot : TScheda::Layout)
        m_bytes.append(record + slot.offset, 1 + static_cast<unsigned char>(record[slot.offset]));
    return at;
}

void PackedCards::recordInto(qint64 at, char* record) const
{
    std::memset(record, 0, TScheda::RecordSize);
    const char* from = m_bytes.constData() + at;
    for (const TScheda::Slot slot : TScheda::Layout) {
        const qsizetype length = 1 + static_cast<unsigned char>(*from);
        std::memcpy(record + slot.offset, from, std::size_t(length));
        from += length;
    }
}

QByteArray PackedCards::record(qint64 at) const
{
    QByteArray bytes(TScheda::RecordSize, Qt::Uninitialized);
    recordInto(at, bytes.data());
    return bytes;
}

TScheda PackedCards::card(qint64 at) const
{
    char bytes[TScheda::RecordSize];
    recordInto(at, bytes);
    return TScheda::decode(QByteArrayView(bytes, TScheda::RecordSize));
}
