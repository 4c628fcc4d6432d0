#pragma once

#include <optional>

// What the command line asks for before any window opens: the help, the version, the menu entry
// and the start at login, and the check that there is a screen to open windows on. Gives the
// process's exit status when the program ends here (0 done, 1 no screen or a failed step, 2 a
// wrong command line), or nothing when it goes on to its windows.
std::optional<int> handleCommandLine(int argc, char** argv);
