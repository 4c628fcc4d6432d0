#pragma once

class QApplication;

// Qt's own texts (standard buttons, dialogs) and the calendar in Italian.
void installItalian(QApplication& application);

// Starts the program: the start screen as main window, the card editor hidden beside it.
int runApplication(int argc, char** argv);
