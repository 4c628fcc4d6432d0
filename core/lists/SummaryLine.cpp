#include "core/lists/SummaryLine.h"

#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

#include <QStringList>

#include <algorithm>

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

// A card's field as text or as stored bytes; the line is built the same way from both, as
// characters or, from stored bytes, as the same Windows-1252 bytes.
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
        const QByteArrayView bytes = recordBytes(f, limit);
        Windows1252::decodeInto(bytes, to);
        return bytes.size();
    }

    qsizetype append(char* to, TScheda::Field f, qsizetype limit) const
    {
        const QByteArrayView bytes = recordBytes(f, limit);
        std::copy(bytes.begin(), bytes.end(), to);
        return bytes.size();
    }

    QByteArrayView recordBytes(TScheda::Field f, qsizetype limit) const
    {
        const QByteArrayView all = record->bytes(f);
        return all.first(qMin(limit, all.size()));
    }

    qsizetype celLength() const
    {
        return card ? Trim::view((*card)[TScheda::Cel]).size() : record->bytes(TScheda::Cel).size();
    }
};

// The labels are plain letters: the same characters as bytes.
template <class Char> Char* put(Char* to, QStringView text)
{
    return std::transform(text.utf16(), text.utf16() + text.size(), to,
                          [](char16_t c) { return Char(c); });
}

template <class Char>
Char* putFitted(Char* to, const CardText& source, TScheda::Field f, qsizetype width)
{
    const qsizetype used = source.append(to, f, width);
    return std::fill_n(to + used, width - used, Char(' '));
}

template <class Char> void buildLine(const CardText& source, Char* to)
{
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
}

QString buildText(const CardText& source)
{
    QString line(FixedLength + source.celLength(), Qt::Uninitialized);
    buildLine(source, reinterpret_cast<char16_t*>(line.data()));
    return line;
}

} // namespace

QString RigaRiepilogo(const TScheda& card)
{
    return buildText(CardText{&card, nullptr});
}

QString RigaRiepilogo(const RecordView& record)
{
    return buildText(CardText{nullptr, &record});
}

qsizetype summaryLineLength(const RecordView& record)
{
    return FixedLength + CardText{nullptr, &record}.celLength();
}

void writeSummaryLine(const RecordView& record, char* to)
{
    buildLine(CardText{nullptr, &record}, to);
}

QString spokenSummaryLine(QStringView line)
{
    if (line.size() < FixedLength)
        return line.toString().simplified();
    const struct
    {
        QStringView label;
        qsizetype width; // -1: to the end
    } fields[] = {{DataLabel, DataWidth},
                  {OraLabel, OraWidth},
                  {CausaleLabel, CausaleWidth},
                  {ContattoLabel, ContattoWidth},
                  {CelLabel, -1}};
    QStringList spoken;
    qsizetype at = 0;
    for (const auto& [label, width] : fields) {
        at += label.size();
        const QString value = line.mid(at, width).toString().simplified();
        at += width;
        if (!value.isEmpty())
            spoken.append(label.toString().simplified() + u' ' + value);
    }
    return spoken.join(QStringLiteral(", "));
}
