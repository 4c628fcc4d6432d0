#include "core/lists/Selections.h"

#include "core/card/CardRules.h"
#include "core/text/TextFormats.h"
#include "core/text/Trim.h"

#include <QStringView>

namespace {

// Field access alike for a stored record (trimmed bytes) and a card (trimmed text).
QByteArrayView field(const RecordView& record, TScheda::Field f)
{
    return record.bytes(f);
}

QStringView field(const TScheda& card, TScheda::Field f)
{
    return Trim::view(card[f]);
}

template <class View> bool equalsText(View value, QStringView text)
{
    if (value.size() != text.size())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (TextFormats::unitAt(value, i) != text[i].unicode())
            return false;
    }
    return true;
}

// Characters from..from+length-1 (counted from 1) of both texts, as far as each reaches.
template <class View> bool samePiece(View value, QStringView text, qsizetype from, qsizetype length)
{
    const qsizetype start = from - 1;
    const qsizetype a = qBound<qsizetype>(0, value.size() - start, length);
    const qsizetype b = qBound<qsizetype>(0, text.size() - start, length);
    if (a != b)
        return false;
    for (qsizetype i = 0; i < a; ++i) {
        if (TextFormats::unitAt(value, start + i) != text[start + i].unicode())
            return false;
    }
    return true;
}

} // namespace

Selector::Selector(Selection selection, QDate today, QDate chosen)
    : m_selection(selection)
    , m_today(today)
    , m_chosenText(TextFormats::dateText(chosen))
{
}

template <class Card> bool Selector::test(const Card& card) const
{
    const auto notFulfilled = [&] {
        return CardRules::isNotFulfilled(card);
    };
    switch (m_selection) {
    case Selection::All:
        return true;
    // The flag is looked at first: it is the cheapest test, and most stored cards are fulfilled.
    case Selection::Imminent: {
        if (!notFulfilled())
            return false;
        const auto date = TextFormats::parseDate(field(card, TScheda::Data));
        if (!date)
            return false;
        const auto notice = TextFormats::parseWholeNumber(field(card, TScheda::Avviso));
        return notice && date->addDays(-*notice) <= m_today;
    }
    case Selection::ToFulfil:
        return notFulfilled();
    case Selection::Expired: {
        if (!notFulfilled())
            return false;
        const auto date = TextFormats::parseDate(field(card, TScheda::Data));
        return date && *date < m_today;
    }
    case Selection::Fulfilled:
        return CardRules::isFulfilled(card);
    case Selection::Day:
        return equalsText(field(card, TScheda::Data), m_chosenText);
    case Selection::Month: {
        const auto date = field(card, TScheda::Data);
        return samePiece(date, m_chosenText, 4, 2) && samePiece(date, m_chosenText, 7, 4);
    }
    }
    return false;
}

bool Selector::operator()(const RecordView& record) const
{
    return test(record);
}

bool Selector::operator()(const TScheda& card) const
{
    return test(card);
}
