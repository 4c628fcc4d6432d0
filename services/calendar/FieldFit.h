#pragma once

#include "core/archive/TScheda.h"

#include <QString>
#include <QStringView>

// A text from outside as a card field keeps it: each control character a blank (a line break
// too), trimmed, and no longer than the field holds in the archive's code page.
namespace FieldFit {

// The text for field f; `cut` tells whether it lost characters to the field's capacity.
QString fitted(QStringView text, TScheda::Field f, bool* cut);

} // namespace FieldFit
