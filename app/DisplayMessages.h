#pragma once

// A display that is named but cannot be reached (an X server gone, a session ended): the
// toolkit's complaints and its abort become one Italian line on standard error and the exit
// status 1, as when no display is named at all. Every other message goes where it went before.
void installDisplayMessages();
