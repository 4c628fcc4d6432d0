#include "widgets/AccessibleNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace AccessibleNames {

namespace {
constexpr char HiddenProperty[] = "orbeliaAccessibleHidden";
}

void nameAfterLabel(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    QString name = label->text().trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    field->setAccessibleName(name);
    // A list field's own text part carries the name too (the field itself reads its value).
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

void nameAfterLabels(QWidget* window,
                     std::initializer_list<std::pair<const char*, const char*>> labelsAndFields)
{
    for (const auto& [labelName, fieldName] : labelsAndFields) {
        auto* label = window->findChild<QLabel*>(QString::fromLatin1(labelName));
        auto* field = window->findChild<QWidget*>(QString::fromLatin1(fieldName));
        if (!label || !field) {
            qWarning("No label %s or field %s to name", labelName, fieldName);
            continue;
        }
        nameAfterLabel(label, field);
    }
}

void hide(QWidget* control)
{
    control->setProperty(HiddenProperty, true);
}

bool isHidden(const QWidget* control)
{
    return control->property(HiddenProperty).toBool();
}

} // namespace AccessibleNames
