#pragma once

#include "core/archive/ArchiveFile.h"

#include <optional>

// Paging over the cards in use: the free slots that deleted cards leave are stepped over, and
// the cards keep their numbers.
namespace CardsInUse {

// The first card in use after card number after (0: from the beginning).
std::optional<qint64> firstAfter(ArchiveFile& archive, qint64 after);
// The last card in use before card number before (beyond the count: from the end).
std::optional<qint64> lastBefore(ArchiveFile& archive, qint64 before);

} // namespace CardsInUse
