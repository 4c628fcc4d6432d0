#include "core/lists/CercaSchedaDaRiga.h"

#include "core/archive/ArchiveFile.h"

#include <exception>

std::optional<ChosenCard> CercaSchedaDaRiga(std::optional<qint64> lineCard,
                                            ArchiveFile::Patience patience)
{
    if (!lineCard)
        return std::nullopt;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read, ArchiveFile::defaultPath(), patience);
        if (*lineCard < 1 || *lineCard > archive.count())
            return std::nullopt;
        ChosenCard chosen{*lineCard, archive.read(*lineCard)};
        archive.close();
        return chosen;
    } catch (const ArchiveAccessError& error) {
        if (error.reason() == ArchiveAccessError::Reason::Held)
            throw;
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
