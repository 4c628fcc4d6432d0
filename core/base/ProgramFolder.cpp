#include "core/base/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString overridden;
} // namespace

QString ProgramFolder::path()
{
    QString folder = overridden;
    if (folder.isEmpty()) {
        // Also before the application object exists, as the start-up needs it.
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                              : QFileInfo(QStringLiteral("/proc/self/exe"))
                                                    .canonicalFilePath()
                                                    .section(u'/', 0, -2);
    }
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void ProgramFolder::setForTesting(const QString& folder)
{
    overridden = folder;
}
