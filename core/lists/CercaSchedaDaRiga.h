#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/archive/TScheda.h"

#include <optional>

// A card as the archive holds it now, with its number.
struct ChosenCard
{
    qint64 number = 0;
    TScheda card;
};

// The card a list line was built from, read afresh from the archive: lines keep their card's
// number, so two cards that give the same line are never confused. No card for no line, and
// none when the archive cannot be read or no longer holds that card: the lists then close
// without a word. A lock held elsewhere is waited for as patience says; given up, it throws
// ArchiveAccessError (Held), so that the caller may wait for it away from the window.
std::optional<ChosenCard>
CercaSchedaDaRiga(std::optional<qint64> lineCard,
                  ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly);
