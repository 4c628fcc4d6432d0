#include "widgets/PlainTextFields.h"

#include "core/text/ControlCharacters.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// A line edit asks it about every change of its text, whatever made it.
class BlankingValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        ControlCharacters::blankIn(input); // one for one: the cursor stays where it was
        return Acceptable;
    }
};

// Gives each line edit the validator just before it is first shown.
class FieldWatcher final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* field = qobject_cast<QLineEdit*>(watched); field && !field->validator())
                field->setValidator(new BlankingValidator(field));
        }
        return false;
    }
};

} // namespace

namespace PlainTextFields {

void install()
{
    static QPointer<FieldWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new FieldWatcher(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace PlainTextFields
