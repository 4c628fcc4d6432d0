#pragma once

// The sound back end's complaints of a machine without a sound server (the PulseAudio connection,
// the player's failed connects) become one line saying the chime is unavailable; every other
// message goes where it went before.
void installSoundMessages();
