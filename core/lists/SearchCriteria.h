#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"

#include <QString>

#include <vector>

// The rule of the advanced search. A card is found when every criterion with visible characters
// occurs, as typed, in its field (A-Z taken as a-z); a criterion of blanks only asks nothing, so
// with no such criterion every card is found. Blanks at the edges of a criterion belong to it.
class SearchCriteria final
{
public:
    void add(TScheda::Field field, const QString& typed);

    // The criteria with visible characters.
    int count() const { return int(m_conditions.size()); }

    bool matches(const RecordView& record) const;

private:
    struct Condition
    {
        TScheda::Field field;
        QString lowered;
    };
    std::vector<Condition> m_conditions;
};
