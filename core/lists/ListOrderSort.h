#pragma once

// How the lists are put in list order, for ListOrder.cpp and the stores of list lines: each item's
// text is read through textOf(item), a QStringView or the Windows-1252 bytes of a QByteArrayView.

#include "core/lists/ListOrder.h"
#include "core/text/Windows1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace ListOrderSort {

// The character at position p of a text, held as characters or as Windows-1252 bytes.
inline char16_t at(QStringView text, qsizetype p)
{
    return text[p].unicode();
}
inline char16_t at(QByteArrayView text, qsizetype p)
{
    return Windows1252::character(text[p]);
}

inline char16_t foldedAt(auto text, qsizetype p)
{
    return foldedForListOrder(at(text, p));
}

// Compares from position from on; the characters before it are known to be the same.
template <class Text> int compareFrom(Text a, Text b, qsizetype from);

// Bytes: equal bytes are equal characters, so runs of them are passed over eight at a time.
template <> inline int compareFrom(QByteArrayView a, QByteArrayView b, qsizetype from)
{
    const qsizetype common = qMin(a.size(), b.size());
    qsizetype i = qMin(from, common);
    while (i < common) {
        for (quint64 x = 0, y = 0; i + 8 <= common; i += 8) {
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y)
                break;
        }
        while (i < common && a[i] == b[i])
            ++i;
        if (i == common)
            break;
        const char16_t x = foldedAt(a, i);
        const char16_t y = foldedAt(b, i);
        if (x != y)
            return x < y ? -1 : 1;
        ++i; // the same letter in another case
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

template <class Text> int compareFrom(Text a, Text b, qsizetype from)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = qMin(from, common); i < common; ++i) {
        const char16_t x = foldedAt(a, i);
        const char16_t y = foldedAt(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Long lists are sorted on integer keys: the characters of each text at the positions where the
// texts differ, each coded in as few bits as the range of the characters found there needs.
// Summary lines share their labels, so a key holds the date, the time and the beginning of the
// reason, and the texts themselves are compared only where their keys are equal.
constexpr int KeyBits = 128;
// The positions are looked for in steps of so many characters, as far as this.
constexpr qsizetype Step = 64;
constexpr qsizetype Scanned = 4 * Step;

// One position where the texts differ and how its characters are coded: 0 for a text that has
// ended before it, 1 for the lowest character found there, and so on; codes order as the
// characters do. At the other positions every text that reaches them holds the same character:
// there a text that ended has the lowest codes of the positions after, or, where the keys are
// equal, the shorter length.
struct Position
{
    qsizetype position = 0;
    char16_t lowest = 0;
    int bits = 0;

    template <class Text> quint64 code(Text text) const
    {
        return position < text.size() ? quint64(foldedAt(text, position) - lowest) + 1 : 0;
    }
};

struct Packing
{
    std::vector<Position> positions; // as many as a key holds
    qsizetype decidedTo = 0;         // equal keys: the texts are equal before this position
};

template <class Item, class TextOf> Packing packing(const std::vector<Item>& items, TextOf textOf)
{
    Packing packing;
    qsizetype longest = 0;
    for (const Item& item : items)
        longest = qMax(longest, textOf(item).size());
    const qsizetype scanned = qMin(longest, Scanned);
    int bits = 0;
    for (qsizetype from = 0; from < scanned; from += Step) {
        const qsizetype to = qMin(from + Step, scanned);
        std::array<char16_t, Step> lowest;
        std::array<char16_t, Step> highest{};
        lowest.fill(0xFFFF);
        for (const Item& item : items) {
            const auto text = textOf(item);
            const qsizetype end = qMin(to, text.size());
            for (qsizetype p = from; p < end; ++p) {
                const char16_t c = foldedAt(text, p);
                lowest[std::size_t(p - from)] = qMin(lowest[std::size_t(p - from)], c);
                highest[std::size_t(p - from)] = qMax(highest[std::size_t(p - from)], c);
            }
        }
        for (qsizetype p = from; p < to; ++p) {
            const char16_t low = lowest[std::size_t(p - from)];
            const char16_t high = highest[std::size_t(p - from)];
            if (low < high) {
                const int width = int(std::bit_width(quint32(high - low) + 1));
                if (bits + width > KeyBits) {
                    packing.decidedTo = p;
                    return packing;
                }
                bits += width;
                packing.positions.push_back({p, low, width});
            }
            packing.decidedTo = p + 1;
        }
    }
    return packing;
}

// An item with its key, and its place in the list for the order of equal texts.
template <class Item> struct Keyed
{
    quint64 high = 0;
    quint64 low = 0;
    Item item{};
    std::size_t index = 0;
};

// Sorts by less, which orders first by the keys. A long list is first dealt into buckets by the
// top bits of the keys, in one counting pass; each bucket, some tens or hundreds of entries, is
// then sorted on its own within the processor's cache, so the cost per entry hardly grows with
// the list.
template <class Entry, class Less> void sortKeyed(std::vector<Entry>& keyed, Less less)
{
    constexpr int BucketShare = 6; // 2^6 entries to a bucket, on average
    const int bucketBits = std::clamp(int(std::bit_width(keyed.size())) - BucketShare, 0, 16);
    if (bucketBits < 8) {
        std::sort(keyed.begin(), keyed.end(), less);
        return;
    }
    const int shift = 64 - bucketBits;
    std::vector<std::size_t> starts((std::size_t(1) << bucketBits) + 1);
    for (const Entry& entry : keyed)
        ++starts[(entry.high >> shift) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<Entry> dealt(keyed.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Entry& entry : keyed)
        dealt[next[entry.high >> shift]++] = entry;
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        if (starts[b + 1] - starts[b] > 1)
            std::sort(dealt.begin() + qsizetype(starts[b]),
                      dealt.begin() + qsizetype(starts[b + 1]), less);
    }
    keyed = std::move(dealt);
}

// Sorts the items in the list order of their texts, items with equal texts in the order they had.
template <class Item, class TextOf> void sortInListOrder(std::vector<Item>& items, TextOf textOf)
{
    if (items.size() < 2)
        return;
    const Packing packed = packing(items, textOf);
    std::vector<Keyed<Item>> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto text = textOf(items[i]);
        Keyed<Item>& entry = keyed[i];
        entry.item = std::move(items[i]);
        entry.index = i;
        int free = KeyBits;
        for (const Position& position : packed.positions) {
            // The codes go from the highest bits down; one may span the two halves.
            const quint64 code = position.code(text);
            free -= position.bits;
            if (free >= 64)
                entry.high |= code << (free - 64);
            else if (free + position.bits <= 64)
                entry.low |= code << free;
            else {
                entry.high |= code >> (64 - free);
                entry.low |= code << free;
            }
        }
    }
    sortKeyed(keyed, [&](const Keyed<Item>& a, const Keyed<Item>& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int byText = compareFrom(textOf(a.item), textOf(b.item), packed.decidedTo);
        return byText != 0 ? byText < 0 : a.index < b.index;
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = std::move(keyed[i].item);
}

} // namespace ListOrderSort
