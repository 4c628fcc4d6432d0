#include "archive/SummaryLine.h"

#include "archive/Trim.h"
#include "archive/Windows1252.h"

#include <algorithm>
#include <array>

namespace {

constexpr int DataWidth = 10;
constexpr int OraWidth = 5;
constexpr int CausaleWidth = 54;
constexpr int ContattoWidth = 30;
constexpr QStringView DataLabel = u"Data: ";
constexpr QStringView OraLabel = u"  Ora: ";
constexpr QStringView CausaleLabel = u"  Causale: ";
constexpr QStringView ContattoLabel = u"  Contatto: ";
constexpr QStringView CelLabel = u" Cel. ";
constexpr qsizetype FixedLength = 141;

// A card's field as text or as stored bytes; the line is built the same way from both.
struct CardText
{
    const TScheda* card = nullptr;
    const RecordView* record = nullptr;

    qsizetype append(char16_t* to, TScheda::Field f, qsizetype limit) const
    {
        if (card) {
            const QStringView text = Trim::view((*card)[f]).left(limit);
            std::copy(text.utf16(), text.utf16() + text.size(), to);
            return text.size();
        }
        const QByteArrayView all = record->bytes(f);
        const QByteArrayView bytes = all.first(qMin(limit, all.size()));
        Windows1252::decodeInto(bytes, to);
        return bytes.size();
    }

    qsizetype celLength() const
    {
        return card ? Trim::view((*card)[TScheda::Cel]).size() : record->bytes(TScheda::Cel).size();
    }
};

char16_t* put(char16_t* to, QStringView text)
{
    return std::copy(text.utf16(), text.utf16() + text.size(), to);
}

char16_t* putFitted(char16_t* to, const CardText& source, TScheda::Field f, qsizetype width)
{
    const qsizetype used = source.append(to, f, width);
    return std::fill_n(to + used, width - used, u' ');
}

QString buildLine(const CardText& source)
{
    QString line(FixedLength + source.celLength(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(line.data());
    to = put(to, DataLabel);
    to = putFitted(to, source, TScheda::Data, DataWidth);
    to = put(to, OraLabel);
    to = putFitted(to, source, TScheda::Ora, OraWidth);
    to = put(to, CausaleLabel);
    to = putFitted(to, source, TScheda::Causale, CausaleWidth);
    to = put(to, ContattoLabel);
    to = putFitted(to, source, TScheda::Contatto, ContattoWidth);
    to = put(to, CelLabel);
    source.append(to, TScheda::Cel, source.celLength());
    return line;
}

} // namespace

QString RigaRiepilogo(const TScheda& card)
{
    return buildLine(CardText{&card, nullptr});
}

QString RigaRiepilogo(const RecordView& record)
{
    return buildLine(CardText{nullptr, &record});
}

int compareListLines(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldedForListOrder(a[i].unicode());
        const char16_t y = foldedForListOrder(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

// How many characters of each line are packed into integers before sorting, and how far into
// the lines those characters are looked for.
constexpr int PackedCharacters = 16;
constexpr qsizetype Scanned = 64;

// The first positions where the lines differ, in order, skipping the positions that hold the same
// (folded) character in every line: the labels of summary lines. Comparing the lines' characters
// at these positions orders them as the whole texts do, up to the last of them.
std::vector<qsizetype> varyingPositions(const std::vector<QStringView>& texts)
{
    std::vector<qsizetype> positions;
    const QStringView first = texts.front();
    for (qsizetype p = 0; p < Scanned && int(positions.size()) < PackedCharacters; ++p) {
        const bool constant = std::all_of(texts.begin(), texts.end(), [&](QStringView text) {
            return text.size() > p && p < first.size() &&
                   foldedForListOrder(text[p].unicode()) == foldedForListOrder(first[p].unicode());
        });
        if (!constant)
            positions.push_back(p);
    }
    return positions;
}

} // namespace

std::vector<std::size_t> listOrder(const std::vector<QStringView>& texts)
{
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (texts.size() < 2)
        return order;

    // Most comparisons then touch integers only; the text is compared where the keys are equal.
    struct Keyed
    {
        std::array<quint64, PackedCharacters / 4> key{};
        std::size_t index = 0;
    };
    const std::vector<qsizetype> positions = varyingPositions(texts);
    std::vector<Keyed> keyed(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        keyed[i].index = i;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const qsizetype p = positions[k];
            const char16_t c = p < texts[i].size() ? foldedForListOrder(texts[i][p].unicode()) : 0;
            keyed[i].key[k / 4] |= quint64(c) << (48 - 16 * (k % 4));
        }
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return listLineLess(texts[a.index], texts[b.index]);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].index;
    return order;
}
