#pragma once

#include "core/base/ProgramFolder.h"

#include <QString>

// The small file beside the archive that holds where the calendar is published (CalendarSettings)
// and the archive's own identifier (ArchiveIdentity): the one place its name is given.
namespace SettingsFile {

inline QString fileName()
{
    return QStringLiteral("Calendario_in_rete.ini");
}

// The file in the program's folder.
inline QString defaultPath()
{
    return ProgramFolder::file(fileName());
}

} // namespace SettingsFile
