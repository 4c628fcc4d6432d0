#include "core/lists/CardLineStore.h"

#include "core/lists/ListOrderSort.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Windows1252.h"

void CardLineStore::append(qint64 card, const RecordView& record)
{
    const qsizetype length = summaryLineLength(record);
    qint64 place = 0;
    writeSummaryLine(record, m_bytes.reserve(length, &place));
    m_lines.push_back({(quint64(place) << LengthBits) | quint64(length), card});
}

void CardLineStore::append(CardLineStore&& other)
{
    const qint64 base = m_bytes.adopt(std::move(other.m_bytes));
    m_lines.reserve(m_lines.size() + other.m_lines.size());
    for (const Line& line : other.m_lines)
        m_lines.push_back({line.placeAndLength + (quint64(base) << LengthBits), line.card});
    other.m_lines.clear();
}

QByteArrayView CardLineStore::bytesOf(const Line& line) const
{
    return QByteArrayView(m_bytes.at(qint64(line.placeAndLength >> LengthBits)),
                          qsizetype(line.placeAndLength & ((1u << LengthBits) - 1)));
}

QByteArrayView CardLineStore::bytes(qsizetype row) const
{
    return bytesOf(m_lines[std::size_t(row)]);
}

QString CardLineStore::text(qsizetype row) const
{
    return Windows1252::decode(bytes(row));
}

QStringList CardLineStore::texts() const
{
    QStringList all;
    all.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        all.append(text(row));
    return all;
}

void CardLineStore::sortByListOrder()
{
    // The lines themselves are sorted: no order to gather them by afterwards.
    ListOrderSort::sortInListOrder(m_lines, [this](const Line& line) { return bytesOf(line); });
}
