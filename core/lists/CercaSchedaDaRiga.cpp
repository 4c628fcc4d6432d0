#include "core/lists/CercaSchedaDaRiga.h"

#include "core/archive/ArchiveFile.h"

#include <exception>

std::optional<ChosenCard> CercaSchedaDaRiga(std::optional<qint64> lineCard)
{
    if (!lineCard)
        return std::nullopt;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read);
        if (*lineCard < 1 || *lineCard > archive.count())
            return std::nullopt;
        ChosenCard chosen{*lineCard, archive.read(*lineCard)};
        archive.close();
        return chosen;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
