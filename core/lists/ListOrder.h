#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <vector>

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

// The positions of the texts in list order: listOrder(texts)[0] is the index of the first.
// Texts that compare equal keep their order.
std::vector<std::size_t> listOrder(const std::vector<QStringView>& texts);
// The same for texts held as Windows-1252 bytes, in the order of their characters.
std::vector<std::size_t> listOrder(const std::vector<QByteArrayView>& windows1252Texts);
