#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"

#include <QDate>
#include <QString>

// Which cards a screen lists.
enum class Selection {
    All,
    Imminent,  // date - notice days <= today, not fulfilled
    ToFulfil,  // not fulfilled
    Expired,   // dated before today, not fulfilled
    Fulfilled, // fulfilled
    Day,       // dated on the chosen day
    Month,     // dated in the month of the chosen day
};

// One selection with its dates, tested card by card. A card whose date or notice days do not
// read as such belongs to no selection that needs them; the other cards are not affected.
class Selector final
{
public:
    Selector(Selection selection, QDate today, QDate chosen = QDate());

    bool operator()(const RecordView& record) const;
    bool operator()(const TScheda& card) const;

private:
    template <class Card> bool test(const Card& card) const;

    Selection m_selection;
    QDate m_today;
    QString m_chosenText;
};
