#pragma once

#include "archive/RecordView.h"
#include "archive/TScheda.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <vector>

// The one-line summary of a card that every list shows and the list report prints:
// "Data: " date(10) "  Ora: " time(5) "  Causale: " reason(54) "  Contatto: " contact(30)
// " Cel. " mobile; each field trimmed, then filled with blanks or cut to its width.
QString RigaRiepilogo(const TScheda& card);
QString RigaRiepilogo(const RecordView& record);

// The order of every sorted list: character codes, a-z taken as A-Z, a prefix first.
constexpr char16_t foldedForListOrder(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}
int compareListLines(QStringView a, QStringView b);
inline bool listLineLess(QStringView a, QStringView b)
{
    return compareListLines(a, b) < 0;
}

// Sorts items by the list order of textOf(item). The first sixteen characters of every line
// (its label and date) are packed into integers first, so most comparisons touch no text.
template <class Item, class TextOf> void sortByListOrder(std::vector<Item>& items, TextOf textOf)
{
    constexpr int Packed = 16;
    struct Keyed
    {
        std::array<quint64, Packed / 4> key;
        std::size_t index;
    };
    std::vector<Keyed> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QStringView text = textOf(items[i]);
        Keyed& entry = keyed[i];
        entry.key.fill(0);
        entry.index = i;
        for (int c = 0; c < Packed && c < text.size(); ++c)
            entry.key[c / 4] |= quint64(foldedForListOrder(text[c].unicode()))
                                << (48 - 16 * (c % 4));
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return listLineLess(textOf(items[a.index]), textOf(items[b.index]));
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const Keyed& entry : keyed)
        sorted.push_back(std::move(items[entry.index]));
    items = std::move(sorted);
}
