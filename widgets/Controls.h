#pragma once

#include <QAnyStringView>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class Picture;
class PictureCommand;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The controls every screen builds, one way: on their parent, under the name the screens know
// them by, with their font and their place.
namespace Controls {

enum class Cursor { Hand, Arrow };

// A captioned push button.
QPushButton* button(QWidget* parent, QAnyStringView name, const QString& text,
                    const QRect& geometry, const QFont& font, Cursor cursor = Cursor::Hand);

// A label as wide as its text, with its top left corner at `at`; an invalid colour keeps the
// palette's.
QLabel* label(QWidget* parent, QAnyStringView name, const QString& text, QPoint at,
              const QFont& font, QColor colour = QColor());
void setTextColour(QWidget* widget, QColor colour);

// One choice of a group, its text in `colour`.
QRadioButton* option(QWidget* parent, QAnyStringView name, const QString& text,
                     const QRect& geometry, const QFont& font, QColor colour);

// Tab reaches the chosen option of a group, and the arrows move between its options, as in
// every toolkit: the options not chosen stay out of the Tab order.
void tabToChosen(const QList<QRadioButton*>& group);

// A single-line edit field.
QLineEdit* edit(QWidget* parent, QAnyStringView name, const QRect& geometry, const QFont& font);

// One of the program's pictures, as decoration or as a command; tip, where given, shows on
// hovering.
Picture* picture(QWidget* parent, QAnyStringView name, const QString& pictureName,
                 const QRect& geometry);
PictureCommand* command(QWidget* parent, QAnyStringView name, const QString& pictureName,
                        const QRect& geometry, const QString& tip = QString());

} // namespace Controls
