#pragma once

#include <QString>

// Plays a sound file once in the background; never waits and never reports. A missing or
// unplayable file, or a machine without sound, is silence. Tests install their own.
class AlertPlayer
{
public:
    virtual ~AlertPlayer() = default;

    // Discards whatever sound was loaded, loads the file and plays it from its beginning.
    virtual void play(const QString& path) = 0;
    // Stops the loaded sound, if any.
    virtual void stop() = 0;

    static AlertPlayer& current();
    // nullptr brings back the real player.
    static void install(AlertPlayer* player);
};
