#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QLabel;
class QWidget;

// The names a screen reader reads for the controls that show no text of their own.
namespace AccessibleNames {

// The field is named by its label, the closing colon left out; the label becomes its buddy.
void nameAfterLabel(QLabel* label, QWidget* field);
// The same for pairs of a label's and a field's names under window.
void nameAfterLabels(QWidget* window,
                     std::initializer_list<std::pair<const char*, const char*>> labelsAndFields);
// A control that only the program itself uses (an invisible focus target) is left out of what a
// screen reader reads, as a decoration is.
void hide(QWidget* control);
bool isHidden(const QWidget* control);

} // namespace AccessibleNames
