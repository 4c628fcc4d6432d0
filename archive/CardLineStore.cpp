#include "archive/CardLineStore.h"

#include "archive/ListOrder.h"
#include "archive/SummaryLine.h"
#include "archive/Windows1252.h"

void CardLineStore::append(qint64 card, const RecordView& record)
{
    const qsizetype length = summaryLineLength(record);
    qint64 place = 0;
    writeSummaryLine(record, m_bytes.reserve(length, &place));
    m_lines.push_back({(quint64(place) << LengthBits) | quint64(length), card});
}

QByteArrayView CardLineStore::bytes(qsizetype row) const
{
    const quint64 placeAndLength = m_lines[std::size_t(row)].placeAndLength;
    return QByteArrayView(m_bytes.at(qint64(placeAndLength >> LengthBits)),
                          qsizetype(placeAndLength & ((1u << LengthBits) - 1)));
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
    std::vector<QByteArrayView> texts;
    texts.reserve(m_lines.size());
    for (qsizetype row = 0; row < size(); ++row)
        texts.push_back(bytes(row));
    const std::vector<std::size_t> order = listOrder(texts);
    std::vector<Line> sorted;
    sorted.reserve(m_lines.size());
    for (const std::size_t index : order)
        sorted.push_back(m_lines[index]);
    m_lines = std::move(sorted);
}
