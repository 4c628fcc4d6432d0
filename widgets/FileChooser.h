#pragma once

#include <QString>

#include <functional>

class QWidget;

// The one way a window asks the user for a file: Qt's own file chooser, in Italian whatever the
// desktop's language. Tests give the file's name instead, so that no test opens a dialog.
namespace FileChooser {

// The name of an existing file chosen to be read, shown with `filter` ("Calendario (*.ics)"),
// starting in the program's folder; empty when the user cancels.
QString fileToOpen(QWidget* parent, const QString& caption, const QString& filter);

using Chooser = std::function<QString(const QString& caption, const QString& filter)>;
// Every question goes to chooser instead; an empty function brings back the dialog.
void setChooserForTesting(Chooser chooser);

} // namespace FileChooser
