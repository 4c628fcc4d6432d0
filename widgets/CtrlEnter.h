#pragma once

class QAbstractButton;
class QWidget;

// Ctrl+Enter (either Enter key) anywhere in area presses button, and the button's tooltip says
// so. Plain Enter stays with the fields' Enter chain.
void runOnCtrlEnter(QWidget* area, QAbstractButton* button);
