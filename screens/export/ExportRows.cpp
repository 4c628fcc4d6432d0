#include "screens/export/ExportRows.h"

#include "archive/Windows1252.h"

#include <QCollator>

#include <algorithm>
#include <cstring>

namespace {

// Characters from..from+length-1 of a text, counted from 1, as far as the text reaches.
QByteArrayView piece(QByteArrayView text, qsizetype from, qsizetype length)
{
    const qsizetype start = from - 1;
    if (start >= text.size())
        return {};
    return text.sliced(start, qMin(length, text.size() - start));
}

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

QByteArray ExportRows::key(const RecordView& record)
{
    const QByteArrayView date = record.bytes(TScheda::Data);
    QByteArray key;
    key.reserve(16);
    key.append(piece(date, 7, 4));
    key.append(piece(date, 4, 2));
    key.append(piece(date, 1, 2));
    key.append(record.bytes(TScheda::OreApp));
    key.append(record.bytes(TScheda::MinutiApp));
    return key;
}

ExportRows::Row ExportRows::store(quint32 number, const RecordView& record, bool withKey)
{
    std::array<QByteArrayView, ExportColumns::TextColumns> texts;
    for (int column = 1; column < ExportColumns::Codice; ++column)
        texts[column - 1] = record.bytes(ExportColumns::Table[column].field);
    const QByteArray rowKey = withKey ? key(record) : QByteArray();
    texts[ExportColumns::Codice - 1] = rowKey;

    qsizetype length = 0;
    for (const QByteArrayView text : texts)
        length += text.size();

    Row row;
    row.number = number;
    if (length == 0)
        return row;
    char* to = m_blocks.reserve(length, &row.start);
    quint16 end = 0;
    for (int i = 0; i < ExportColumns::TextColumns; ++i) {
        if (!texts[i].isEmpty())
            std::memcpy(to + end, texts[i].data(), std::size_t(texts[i].size()));
        end += quint16(texts[i].size());
        row.end[i] = end;
    }
    return row;
}

void ExportRows::resize(qint64 count)
{
    m_rows.resize(std::size_t(count));
}

void ExportRows::set(qint64 row, quint32 number, const RecordView& record, bool withKey)
{
    m_rows[std::size_t(row)] = store(number, record, withKey);
}

void ExportRows::append(quint32 number, const RecordView& record, bool withKey)
{
    m_rows.push_back(store(number, record, withKey));
}

QByteArrayView ExportRows::bytes(qint64 row, int column) const
{
    const Row& r = m_rows[std::size_t(row)];
    const quint16 begin = column > 1 ? r.end[column - 2] : 0;
    const quint16 end = r.end[column - 1];
    if (begin == end)
        return {};
    return QByteArrayView(m_blocks.at(r.start) + begin, end - begin);
}

void ExportRows::sortByKey(const QCollator& collator)
{
    const auto keyOf = [this](const Row& r) {
        const quint16 begin = r.end[ExportColumns::Codice - 2];
        const quint16 end = r.end[ExportColumns::Codice - 1];
        return begin == end ? QByteArrayView()
                            : QByteArrayView(m_blocks.at(r.start) + begin, end - begin);
    };
    // Keys of digits alone, as every well-formed card has, compare the same in every collation
    // as they do byte by byte (a prefix first). Up to sixteen digits they are packed into two
    // integers, zeros after the last digit, so the sort touches no text at all.
    struct Packed
    {
        quint64 high = 0;
        quint64 low = 0;
        std::size_t row = 0;
    };
    std::vector<Packed> packed(m_rows.size());
    bool packable = true;
    for (std::size_t i = 0; i < m_rows.size() && packable; ++i) {
        const QByteArrayView key = keyOf(m_rows[i]);
        packable = key.size() <= 16 && allDigits(key);
        packed[i].row = i;
        for (qsizetype c = 0; packable && c < key.size(); ++c) {
            quint64& half = c < 8 ? packed[i].high : packed[i].low;
            half |= quint64(static_cast<unsigned char>(key[c])) << (56 - 8 * (c % 8));
        }
    }
    if (packable) {
        std::stable_sort(packed.begin(), packed.end(), [](const Packed& a, const Packed& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
        std::vector<Row> sorted;
        sorted.reserve(m_rows.size());
        for (const Packed& entry : packed)
            sorted.push_back(m_rows[entry.row]);
        m_rows = std::move(sorted);
        return;
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        const QByteArrayView ka = keyOf(a);
        const QByteArrayView kb = keyOf(b);
        if (allDigits(ka) && allDigits(kb))
            return ka.compare(kb) < 0;
        return collator.compare(Windows1252::decode(ka), Windows1252::decode(kb)) < 0;
    });
}
