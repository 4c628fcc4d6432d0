#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

// How every window of the program is framed: a fixed client size, its caption, its title-bar
// buttons and where it appears.
namespace WindowSetup {

enum class TitleButtons {
    CloseAndMinimise, // the start screen and the card editor
    None,             // every dialog: it closes through its own commands only
};

enum class Placement { CentredOnScreen, CentredOnOwner };

// Also centres the window each time it is shown, and keeps control characters out of the
// program's text fields (PlainTextFields).
void fixed(QWidget* window, const QString& caption, QSize client, TitleButtons buttons,
           Placement placement = Placement::CentredOnScreen);

void centreOnScreen(QWidget* window);
void centreOnOwner(QWidget* window);

// The window's background, graded from top to bottom.
void setVerticalGradient(QWidget* window, QColor top, QColor bottom);

} // namespace WindowSetup

// The fonts of the screens, with metric-compatible stand-ins where the named ones are missing.
namespace Fonts {

QFont courierNew(int pointSize);
QFont verdana(int pointSize, bool bold = false);
QFont tahoma(int pointSize, bool bold = false);
QFont arial(int pointSize, bool bold = false);

} // namespace Fonts
