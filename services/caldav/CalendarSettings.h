#pragma once

#include <QString>
#include <QUrl>

// Where the diary is published: the calendar collection's address, the user name and whether
// every save publishes. Kept in a small file in the program's folder, so the program stays
// portable; the password is never in it (see PasswordStore).
struct CalendarSettings
{
    QUrl address;
    QString user;
    bool autoPublish = false;

    static QString fileName() { return QStringLiteral("Calendario_in_rete.ini"); }
    static QString defaultPath();

    // Blank settings when the file is missing or unreadable.
    static CalendarSettings load(const QString& path = defaultPath());
    // False when the file could not be written.
    bool save(const QString& path = defaultPath()) const;

    // An address the program publishes to: http:// or https:// with a host. Every place that
    // takes an address (the check, Salva, "Pubblica ora", the runs) asks this one question.
    bool configured() const;
    // http:// to another machine: the password would cross the network unencrypted.
    bool sendsPasswordInClear() const;
    // The key of the password in the desktop's keyring.
    QString account() const { return user + u'@' + address.toString(); }

    // The collection's address with exactly one trailing '/', as objects are named under it.
    QUrl collection() const;
    bool operator==(const CalendarSettings&) const = default;
};
