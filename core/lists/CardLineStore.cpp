#include "core/lists/CardLineStore.h"

#include "core/lists/ListOrder.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Windows1252.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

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

CardLineStore CardLineStore::snapshot() const
{
    CardLineStore copy;
    copy.m_lines = m_lines;
    copy.m_bytes = m_bytes.share();
    return copy;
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

namespace {

// A line with its date and time packed into one number.
struct Keyed
{
    quint64 key;
    CardLineStore::Line line;
};

// Deals a long list into buckets by where each key lies between the lowest and the highest
// (lines without a date in the last), in one counting pass, and sorts each bucket, some tens of
// lines, on its own within the processor's cache. At a million lines this saves about a fifth
// of the sort (bench/README.md).
template <class Less> void sortInBuckets(std::vector<Keyed>& keyed, Less less)
{
    constexpr int BucketShare = 6; // 2^6 lines to a bucket, on average
    const int bucketBits = std::clamp(int(std::bit_width(keyed.size())) - BucketShare, 0, 16);
    if (bucketBits < 8) {
        std::sort(keyed.begin(), keyed.end(), less);
        return;
    }
    const std::size_t buckets = std::size_t(1) << bucketBits;
    quint64 lowest = std::numeric_limits<quint64>::max();
    quint64 highest = 0;
    for (const Keyed& entry : keyed) {
        if (entry.key != UndatedKey) {
            lowest = std::min(lowest, entry.key);
            highest = std::max(highest, entry.key);
        }
    }
    const quint64 span = lowest <= highest ? highest - lowest + 1 : 1;
    const auto bucketOf = [&](quint64 key) {
        if (key == UndatedKey)
            return buckets - 1;
        return std::size_t((unsigned __int128)(key - lowest) * (buckets - 1) / span);
    };
    std::vector<std::size_t> starts(buckets + 1);
    for (const Keyed& entry : keyed)
        ++starts[bucketOf(entry.key) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<Keyed> dealt(keyed.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Keyed& entry : keyed)
        dealt[next[bucketOf(entry.key)]++] = entry;
    for (std::size_t b = 0; b < buckets; ++b) {
        if (starts[b + 1] - starts[b] > 1)
            std::sort(dealt.begin() + qsizetype(starts[b]),
                      dealt.begin() + qsizetype(starts[b + 1]), less);
    }
    keyed = std::move(dealt);
}

} // namespace

void CardLineStore::sortByListOrder()
{
    // Almost every comparison is one of integers: the texts are compared only between lines of
    // the same date and time.
    std::vector<Keyed> keyed;
    keyed.reserve(m_lines.size());
    for (const Line& line : m_lines)
        keyed.push_back({calendarKey(bytesOf(line)), line});
    sortInBuckets(keyed, [this](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const int byText = compareListLines(bytesOf(a.line), bytesOf(b.line));
        return byText != 0 ? byText < 0 : a.line.card < b.line.card;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        m_lines[i] = keyed[i].line;
}
