#pragma once

#include "core/archive/TScheda.h"

#include <QByteArray>

// The card as the editor last showed, read or saved it (a new card: as blanked), to tell whether
// the fields on screen hold changes that leaving the card would lose. Fields compare as they would
// be stored, so blanks at their ends are no change; the hidden composed time is left out, as the
// save makes it from the two time fields.
class ShownCard final
{
public:
    void remember(const TScheda& fields) { m_record = stored(fields); }
    bool differs(const TScheda& fields) const { return stored(fields) != m_record; }

private:
    static QByteArray stored(TScheda fields)
    {
        fields[TScheda::Ora].clear();
        return fields.encode();
    }

    QByteArray m_record;
};
