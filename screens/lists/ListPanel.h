#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The look shared by the lists and the search: their panels, labels, buttons and edit fields.
namespace ListControls {

inline const QColor Crimson{0xC0, 0x39, 0x2B};
inline const QColor DarkCyan{0x00, 0x80, 0x80};
inline const QColor Yellow{0xFF, 0xE0, 0x4D};

// The client area of every list screen holds one 833x529 page, centred.
inline constexpr QRect PageArea{14, 15, 833, 529};

// A page of controls: a light panel with a slate outline over the window's gradient.
void makePanel(QWidget* page);

// A label in Verdana, as wide as its text.
QLabel* label(const QString& name, const QString& text, QPoint at, QWidget* parent,
              int pointSize = 8, bool bold = false);
void colour(QLabel* label, QColor colour);

// A captioned button in Verdana with the hand cursor.
QPushButton* button(const QString& name, const QString& text, const QRect& geometry,
                    QWidget* parent);

// An edit field in Verdana 12 bold.
QLineEdit* field(const QString& name, const QRect& geometry, QWidget* parent);

} // namespace ListControls
