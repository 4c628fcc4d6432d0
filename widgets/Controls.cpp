#include "widgets/Controls.h"

#include "widgets/PictureCommand.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace Controls {

QPushButton* button(QWidget* parent, QAnyStringView name, const QString& text,
                    const QRect& geometry, const QFont& font, Cursor cursor)
{
    auto* created = new QPushButton(text, parent);
    created->setObjectName(name);
    created->setFont(font);
    created->setGeometry(geometry);
    if (cursor == Cursor::Hand)
        created->setCursor(Qt::PointingHandCursor);
    return created;
}

QRadioButton* option(QWidget* parent, QAnyStringView name, const QString& text,
                     const QRect& geometry, const QFont& font, QColor colour)
{
    auto* created = new QRadioButton(text, parent);
    created->setObjectName(name);
    created->setFont(font);
    setTextColour(created, colour);
    created->setGeometry(geometry);
    return created;
}

void tabToChosen(const QList<QRadioButton*>& group)
{
    const auto follow = [group] {
        const bool anyChosen = std::any_of(group.begin(), group.end(),
                                           [](const QRadioButton* b) { return b->isChecked(); });
        for (QRadioButton* option : group) {
            const bool reached = option->isChecked() || (!anyChosen && option == group.first());
            option->setFocusPolicy(reached ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    for (QRadioButton* option : group)
        QObject::connect(option, &QRadioButton::toggled, option, follow);
    follow();
}

QLabel* label(QWidget* parent, QAnyStringView name, const QString& text, QPoint at,
              const QFont& font, QColor colour)
{
    auto* created = new QLabel(text, parent);
    created->setObjectName(name);
    created->setFont(font);
    if (colour.isValid())
        setTextColour(created, colour);
    created->move(at);
    created->adjustSize();
    return created;
}

void setTextColour(QWidget* widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QLineEdit* edit(QWidget* parent, QAnyStringView name, const QRect& geometry, const QFont& font)
{
    auto* created = new QLineEdit(parent);
    created->setObjectName(name);
    created->setFont(font);
    created->setGeometry(geometry);
    return created;
}

Picture* picture(QWidget* parent, QAnyStringView name, const QString& pictureName,
                 const QRect& geometry)
{
    auto* created = new Picture(name.toString(), pictureName, parent);
    created->setGeometry(geometry);
    return created;
}

PictureCommand* command(QWidget* parent, QAnyStringView name, const QString& pictureName,
                        const QRect& geometry, const QString& tip)
{
    auto* created = new PictureCommand(name.toString(), pictureName, parent);
    created->setGeometry(geometry);
    if (!tip.isEmpty())
        created->setToolTip(tip);
    return created;
}

} // namespace Controls
