#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The desktop's opener, TMisc::Open (the forms' name for it): the one way out of the program.
// It hands a file path, web address or "mailto:" link to the desktop's default handler,
// xdg-open, and returns at once. Never through a shell: the target is xdg-open's one argument,
// so no text of a card or a path can change what runs. When xdg-open cannot be started or ends
// saying it could not open the target (no program for the file's type, no mail program, a
// missing file), a notice names what could not be opened, once it has ended.
class TMisc final
{
public:
    // sCommand is the target, bare or enclosed in one pair of double quotes.
    static void Open(const QString& sCommand);

    // What the notice says when the desktop could not open the target.
    static QString failureText(const QString& sCommand);

    // What the desktop is given for a target: a file URL for a path, the address for the web,
    // and for "mailto:" the recipient, subject and body percent-encoded so that the mail program
    // shows them exactly as written (the recipient's escapes, as mailLink makes them, kept).
    static QUrl urlFor(const QString& sCommand);

    // The target of a message to address, and to nobody else: the whole address percent-encoded,
    // so a '?' or '&' in it stays part of it and no text can add a subject, body or attachment.
    static QString mailLink(const QString& address);

    // Tests read the targets instead of reaching the desktop; the opener answers whether the
    // desktop took the target, and false brings the notice as a failing desktop does. An empty
    // function restores the desktop.
    static void setOpenerForTesting(std::function<bool(const QString& sCommand)> opener);
};
