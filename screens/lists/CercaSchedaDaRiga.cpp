#include "screens/lists/CercaSchedaDaRiga.h"

#include "archive/ArchiveFile.h"

#include <exception>

std::optional<ChosenCard> CercaSchedaDaRiga(const LineListModel::Line* line)
{
    if (!line)
        return std::nullopt;
    try {
        ArchiveFile archive(ArchiveFile::Access::Read);
        if (line->card < 1 || line->card > archive.count())
            return std::nullopt;
        ChosenCard chosen{line->card, archive.read(line->card)};
        archive.close();
        return chosen;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
