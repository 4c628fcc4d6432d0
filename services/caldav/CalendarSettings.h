#pragma once

#include "services/calendar/SettingsFile.h"

#include <QString>
#include <QUrl>

// Where the diary is published: the calendar collection's address, the user name, whether
// every save publishes and whether the calendar's own changes come back into the archive. Kept
// in a small file in the program's folder, so the program stays portable; the password is never
// in it (see PasswordStore).
struct CalendarSettings
{
    // Only from the archive to the calendar, or both ways. A file that says nothing is one-way,
    // as every file written before there was a choice.
    enum class Direction { Publish, Both };

    QUrl address;
    QString user;
    bool autoPublish = false;
    Direction direction = Direction::Publish;

    static QString fileName() { return SettingsFile::fileName(); }
    static QString defaultPath() { return SettingsFile::defaultPath(); }

    // Blank settings when the file is missing or unreadable.
    static CalendarSettings load(const QString& path = defaultPath());
    // False when the file could not be written.
    bool save(const QString& path = defaultPath()) const;

    // An address the program publishes to: http:// or https:// with a host. Every place that
    // takes an address (the check, Salva, "Sincronizza ora", the runs) asks this one question.
    bool configured() const;
    // http:// to another machine: the password would cross the network unencrypted.
    bool sendsPasswordInClear() const;
    // The key of the password in the desktop's keyring.
    QString account() const { return user + u'@' + address.toString(); }

    // The collection's address with exactly one trailing '/', as objects are named under it.
    QUrl collection() const;
    bool bothWays() const { return direction == Direction::Both; }
    bool operator==(const CalendarSettings&) const = default;
};
