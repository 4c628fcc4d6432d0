#include "core/base/ProgramVersion.h"

// ORBELIA_VERSION comes from the project's version in CMake, set on this file alone.
QString programVersion()
{
    return QStringLiteral(ORBELIA_VERSION);
}
