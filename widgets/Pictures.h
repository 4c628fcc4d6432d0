#pragma once

#include <QString>

class QSvgRenderer;

// The program's pictures: SVG files under assets/, embedded as resources and loaded once.
namespace Pictures {

// name is the path under assets/ without ".svg", e.g. "start/nome".
QSvgRenderer* renderer(const QString& name);

} // namespace Pictures
