#include "widgets/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

class RealMessageBoxes final : public MessageBoxes
{
public:
    MessageAnswer show(QWidget* parent, MessageKind kind, MessageButtons buttons,
                       const QString& text) override
    {
        QMessageBox box(parent);
        box.setText(Messages::displayText(text));
        switch (kind) {
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QStringLiteral("Avviso"));
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(QStringLiteral("Errore"));
            break;
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(QStringLiteral("Informazioni"));
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(QStringLiteral("Conferma"));
            break;
        case MessageKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            box.setWindowTitle(QStringLiteral("Orbelia"));
            break;
        }
        switch (buttons) {
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Only No cancels: closing the box any other way goes on.
            box.setEscapeButton(QMessageBox::Yes);
            break;
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Closed;
        }
    }
};

RealMessageBoxes realBoxes;
MessageBoxes* installed = nullptr;

} // namespace

MessageBoxes& MessageBoxes::current()
{
    return installed ? *installed : realBoxes;
}

void MessageBoxes::install(MessageBoxes* boxes)
{
    installed = boxes;
}

namespace Messages {

void warning(QWidget* parent, const QString& text)
{
    MessageBoxes::current().show(parent, MessageKind::Warning, MessageButtons::OkCancel, text);
}

void error(QWidget* parent, const QString& text)
{
    MessageBoxes::current().show(parent, MessageKind::Error, MessageButtons::OkCancel, text);
}

void information(QWidget* parent, const QString& text)
{
    MessageBoxes::current().show(parent, MessageKind::Information, MessageButtons::OkCancel, text);
}

bool confirm(QWidget* parent, const QString& text)
{
    return MessageBoxes::current().show(parent, MessageKind::Confirmation, MessageButtons::YesNo,
                                        text) != MessageAnswer::No;
}

bool confirmOnlyYes(QWidget* parent, const QString& text)
{
    return MessageBoxes::current().show(parent, MessageKind::Confirmation,
                                        MessageButtons::YesNoDefaultNo, text) == MessageAnswer::Yes;
}

MessageAnswer askYesNoCancel(QWidget* parent, const QString& text)
{
    const MessageAnswer answer = MessageBoxes::current().show(parent, MessageKind::Confirmation,
                                                              MessageButtons::YesNoCancel, text);
    return answer == MessageAnswer::Yes || answer == MessageAnswer::No ? answer
                                                                       : MessageAnswer::Cancel;
}

void notice(QWidget* parent, const QString& text)
{
    MessageBoxes::current().show(parent, MessageKind::Plain, MessageButtons::Ok, text);
}

QString displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

} // namespace Messages
