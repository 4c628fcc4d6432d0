#pragma once

#include "core/help/HelpTopics.h"

#include <QHash>
#include <QImage>

// The pictures of the screens at the head of the manual's chapters, drawn from the program's
// real windows off screen on a small sample archive in a folder of their own, on a fixed day,
// so that they always show the program as it is and every build draws the same ones.
namespace ScreenPictures {

QHash<HelpTopic, QImage> draw();

} // namespace ScreenPictures
