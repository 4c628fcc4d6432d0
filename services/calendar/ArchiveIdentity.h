#pragma once

#include "services/calendar/SettingsFile.h"

#include <QString>
#include <QStringView>

// The archive's own identifier, made once at random and kept beside the calendar settings, in
// the program's folder: a folder copied elsewhere keeps it, and its cards stay the same events.
class ArchiveIdentity final
{
public:
    // The identifier kept in the settings file at `path`, made and stored there on first use.
    // A kept value that is no such identifier is replaced. Empty when none is kept and the file
    // cannot take one: an identifier not kept would give the cards other UIDs at every run.
    static QString id(const QString& path = SettingsFile::defaultPath());

    // Twelve lowercase hexadecimal digits, as id() makes them.
    static bool isValid(QStringView id);
};
