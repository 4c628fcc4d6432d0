#include "core/export/ExportRows.h"

#include "core/text/Windows1252.h"

#include <QCollator>

#include <algorithm>
#include <cstring>
#include <tuple>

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

qsizetype ExportRows::writeKey(const RecordView& record, char* to)
{
    const QByteArrayView date = record.bytes(TScheda::Data);
    char* const start = to;
    for (const QByteArrayView part :
         {piece(date, 7, 4), piece(date, 4, 2), piece(date, 1, 2), record.bytes(TScheda::OreApp),
          record.bytes(TScheda::MinutiApp)})
        to = std::copy(part.begin(), part.end(), to);
    return to - start;
}

ExportRows::Row ExportRows::store(quint32 number, quint32 card, const RecordView& record,
                                  bool withKey)
{
    std::array<QByteArrayView, std::tuple_size_v<decltype(Row::end)>> texts;
    for (int column = 1; column < ExportColumns::Codice; ++column)
        texts[column - 1] = record.bytes(ExportColumns::Table[column].field);
    char rowKey[LongestKey];
    texts[ExportColumns::Codice - 1] =
        withKey ? QByteArrayView(rowKey, writeKey(record, rowKey)) : QByteArrayView();
    for (std::size_t i = 0; i < HiddenFields.size(); ++i)
        texts[ExportColumns::TextColumns + i] = record.bytes(HiddenFields[i]);

    qsizetype length = 0;
    for (const QByteArrayView text : texts)
        length += text.size();

    Row row;
    row.number = number;
    row.card = card;
    if (length == 0)
        return row;
    char* to = m_blocks.reserve(length, &row.start);
    quint16 end = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].isEmpty())
            std::memcpy(to + end, texts[i].data(), std::size_t(texts[i].size()));
        end += quint16(texts[i].size());
        row.end[i] = end;
    }
    return row;
}

void ExportRows::append(quint32 number, quint32 card, const RecordView& record, bool withKey)
{
    m_rows.push_back(store(number, card, record, withKey));
    if (withKey)
        packKey(m_rows.size() - 1);
}

QByteArrayView ExportRows::keyOf(const Row& r) const
{
    const quint16 begin = r.end[ExportColumns::Codice - 2];
    const quint16 end = r.end[ExportColumns::Codice - 1];
    return begin == end ? QByteArrayView()
                        : QByteArrayView(m_blocks.at(r.start) + begin, end - begin);
}

// Keys of digits alone, as every well-formed card has, compare the same in every collation as
// they do byte by byte (a prefix first). So they are packed into one integer as each row is
// stored, while its bytes are at hand: four bits a digit from the top, a digit as one more than
// itself so that a key ending earlier comes first. Sorting them then touches no text at all.
void ExportRows::packKey(std::size_t row)
{
    const QByteArrayView key = keyOf(m_rows[row]);
    quint64 packed = 0;
    const bool packable = key.size() <= 16 && allDigits(key);
    for (qsizetype c = 0; packable && c < key.size(); ++c)
        packed |= quint64(key[c] - '0' + 1) << (60 - 4 * c);
    m_keysPacked = m_keysPacked && packable;
    m_packedKeys.push_back(packed); // rows with keys are only appended
}

QByteArrayView ExportRows::pieceOf(const Row& r, std::size_t index) const
{
    const quint16 begin = index > 0 ? r.end[index - 1] : 0;
    const quint16 end = r.end[index];
    if (begin == end)
        return {};
    return QByteArrayView(m_blocks.at(r.start) + begin, end - begin);
}

QByteArrayView ExportRows::bytes(qint64 row, int column) const
{
    return pieceOf(m_rows[std::size_t(row)], std::size_t(column - 1));
}

QByteArrayView ExportRows::hiddenBytes(qint64 row, TScheda::Field field) const
{
    const auto at = std::find(HiddenFields.begin(), HiddenFields.end(), field);
    return pieceOf(m_rows[std::size_t(row)],
                   std::size_t(ExportColumns::TextColumns + (at - HiddenFields.begin())));
}

TScheda ExportRows::shownCard(qint64 row) const
{
    TScheda card;
    for (int column = 1; column < ExportColumns::Codice; ++column) {
        const TScheda::Field field = ExportColumns::Table[column].field;
        card[field] = Windows1252::decode(bytes(row, column));
    }
    for (const TScheda::Field field : HiddenFields)
        card[field] = Windows1252::decode(hiddenBytes(row, field));
    return card;
}

namespace {

struct PackedKey
{
    quint64 key = 0;
    std::size_t row = 0;
};

// Least significant sixteen bits first, each pass keeping the order of equal digits, so equal
// keys keep their rows' order; a pass where every key has the same digit is left out.
void radixSort(std::vector<PackedKey>& entries)
{
    constexpr int DigitBits = 16;
    std::vector<PackedKey> dealt(entries.size());
    std::vector<std::size_t> starts((std::size_t(1) << DigitBits) + 1);
    for (int shift = 0; shift < 64; shift += DigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        const auto digit = [shift](const PackedKey& e) {
            return std::size_t(e.key >> shift) & ((std::size_t(1) << DigitBits) - 1);
        };
        for (const PackedKey& entry : entries)
            ++starts[digit(entry) + 1];
        if (std::find(starts.begin(), starts.end(), entries.size()) != starts.end())
            continue;
        for (std::size_t d = 1; d < starts.size(); ++d)
            starts[d] += starts[d - 1];
        for (const PackedKey& entry : entries)
            dealt[starts[digit(entry)]++] = entry;
        entries.swap(dealt);
    }
}

} // namespace

void ExportRows::sortByKey(const QCollator& collator)
{
    const bool packed = m_keysPacked && m_packedKeys.size() == m_rows.size();
    if (packed) {
        std::vector<PackedKey> order(m_rows.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = {m_packedKeys[i], i};
        radixSort(order);
        std::vector<Row> sorted;
        sorted.reserve(m_rows.size());
        for (const PackedKey& entry : order)
            sorted.push_back(m_rows[entry.row]);
        m_rows = std::move(sorted);
    }
    m_packedKeys = {}; // they went with the order the rows had
    m_keysPacked = false;
    if (packed)
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        const QByteArrayView ka = keyOf(a);
        const QByteArrayView kb = keyOf(b);
        if (allDigits(ka) && allDigits(kb))
            return ka.compare(kb) < 0;
        return collator.compare(Windows1252::decode(ka), Windows1252::decode(kb)) < 0;
    });
}
