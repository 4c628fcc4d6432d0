#include "app/ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString overridden;
} // namespace

QString ProgramFolder::path()
{
    QString folder = overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void ProgramFolder::setForTesting(const QString& folder)
{
    overridden = folder;
}
