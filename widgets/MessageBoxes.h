#pragma once

#include <QString>

class QWidget;

enum class MessageKind { Warning, Error, Information, Confirmation, Plain };
// YesNoDefaultNo: No is the default and closing the box answers No; YesNoCancel: closing it
// answers Cancel.
enum class MessageButtons { OkCancel, YesNo, Ok, YesNoDefaultNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Closed };

// Every message box of the program goes through the installed MessageBoxes, so a test can read
// each question and script its answer.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(QWidget* parent, MessageKind kind, MessageButtons buttons,
                               const QString& text) = 0;

    static MessageBoxes& current();
    // nullptr brings back the real boxes.
    static void install(MessageBoxes* boxes);
};

// The messages as the screens use them; texts are passed exactly as the program words them.
namespace Messages {

// OK+Cancel; the answer is not examined.
void warning(QWidget* parent, const QString& text);
void error(QWidget* parent, const QString& text);
void information(QWidget* parent, const QString& text);

// Yes+No: false only when the user answers No.
bool confirm(QWidget* parent, const QString& text);

// Yes+No for what cannot be undone: true only when the user answers Yes.
bool confirmOnlyYes(QWidget* parent, const QString& text);

// Yes+No+Cancel: Yes, No, or Cancel also when the box is closed otherwise.
MessageAnswer askYesNoCancel(QWidget* parent, const QString& text);

// Text and a single OK button, no kind and no icon.
void notice(QWidget* parent, const QString& text);

// Each paragraph separator (LF CR LF CR or CR LF CR LF) as one blank line on screen.
QString displayText(const QString& text);

} // namespace Messages
