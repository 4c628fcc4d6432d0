#pragma once

#include <QRect>

class QWidget;

// The page that every list screen and the search show their controls on.
namespace ListPanel {

// The client area of every list screen holds one 833x529 page, centred.
inline constexpr QRect PageArea{14, 15, 833, 529};

// Makes a widget such a page: a light panel with a slate outline over the window's gradient.
void make(QWidget* page);

} // namespace ListPanel
