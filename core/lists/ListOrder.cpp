#include "core/lists/ListOrder.h"

#include "core/lists/ListOrderSort.h"

#include <numeric>

int compareListLines(QStringView a, QStringView b)
{
    return ListOrderSort::compareFrom(a, b, 0);
}

namespace {

template <class Text> std::vector<std::size_t> orderOf(const std::vector<Text>& texts)
{
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    ListOrderSort::sortInListOrder(order, [&](std::size_t index) { return texts[index]; });
    return order;
}

} // namespace

std::vector<std::size_t> listOrder(const std::vector<QStringView>& texts)
{
    return orderOf(texts);
}

std::vector<std::size_t> listOrder(const std::vector<QByteArrayView>& windows1252Texts)
{
    return orderOf(windows1252Texts);
}
