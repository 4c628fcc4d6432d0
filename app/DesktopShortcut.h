#pragma once

#include <QString>
#include <QStringList>

// The user's menu entry for Orbelia and, on request, the entry that starts it at login, both
// pointing at one executable, with the program's icon; written where the desktop looks for them
// (XDG_DATA_HOME and XDG_CONFIG_HOME, by default ~/.local/share and ~/.config).
namespace DesktopShortcut {

struct Outcome
{
    bool ok = true;
    QStringList lines; // what was done, or what went wrong, in Italian
};

// Writes the menu entry (and the start at login when atLogin) for the executable; an entry from
// an earlier install is replaced, and a start at login not asked for is removed.
Outcome install(const QString& executable, bool atLogin);
// Removes the menu entry, the start at login and the icon, where present.
Outcome remove();

// The executable as one argument of an entry's Exec key: quoted, with the escapes both the
// command and the entry's string syntax need.
QString execArgument(const QString& executable);

} // namespace DesktopShortcut
