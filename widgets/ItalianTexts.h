#pragma once

class QApplication;

// Qt's own texts (standard buttons, dialogs) and the calendar in Italian, whatever the desktop's
// language: every window of the program speaks Italian, the toolkit's included.
namespace ItalianTexts {

void install(QApplication& application);

} // namespace ItalianTexts
