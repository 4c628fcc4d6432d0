#pragma once

#include "core/help/CommandShortcuts.h"

#include <QKeySequence>

class QWidget;

// The keyboard's way to the picture commands, which never take the focus: each command listed
// for a screen gets its key as a shortcut on its window that runs it as a click does, the key
// appended to its tooltip, and its word and key for assistive technologies.
namespace CommandKeys {

void give(QWidget* window, HelpTopic screen);
void give(QWidget* window, PlainWindow plain);

// The key given to a command; empty for any other control.
QKeySequence keyOf(const QWidget* command);
// The same key as the help prints it ("Pagina giù").
QString shownKeyOf(const QWidget* command);

} // namespace CommandKeys
