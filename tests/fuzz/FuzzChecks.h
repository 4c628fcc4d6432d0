#pragma once

#include "core/archive/RecordView.h"
#include "core/archive/TScheda.h"
#include "core/lists/Selections.h"
#include "core/lists/SummaryLine.h"
#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"

#include <QDate>

#include <cstdio>
#include <cstdlib>

// What must hold for any record, whatever its bytes: the stored view and the decoded card give
// the same line and the same selections, the line has its fixed length, and a decoded card
// written again gives back the same card, with a blank for each control character inside a text.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

inline void checkRecord(const RecordView& record)
{
    const TScheda card = record.card();
    const QString line = RigaRiepilogo(record);
    require(line == RigaRiepilogo(card), "same line from bytes and from card");
    require(line.size() == 141 + card[TScheda::Cel].size(), "line length");

    static const QDate today(2025, 6, 15);
    static const QDate chosen(2025, 3, 5);
    for (Selection selection :
         {Selection::All, Selection::Imminent, Selection::ToFulfil, Selection::Expired,
          Selection::Fulfilled, Selection::Day, Selection::Month}) {
        const Selector selector(selection, today, chosen);
        require(selector(record) == selector(card), "same selection from bytes and from card");
    }
    TScheda clean = card;
    for (QString& text : clean.fields)
        text = Trim::text(ControlCharacters::blanked(text));
    require(TScheda::decode(card.encode()) == clean, "decode(encode(card)) == card");
}
