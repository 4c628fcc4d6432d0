#pragma once

// Permissions do not bind root. A test that needs them to, started as root, runs again as the
// unprivileged user "nobody" (65534): runAsNobody() forks, drops the privileges, points the
// temporary folder at one of its own that nobody may use, and runs the same program again.
namespace Unprivileged {

// As root: the exit code of the run as nobody, or -1 when that run could not start (then
// this process goes on as root). As any other user: -1 at once.
int runAsNobody(char** argv);

// Whether this process is bound by file permissions.
bool boundByPermissions();

} // namespace Unprivileged
