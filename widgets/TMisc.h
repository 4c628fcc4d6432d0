#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The one way out of the program: hands a file path, web address or "mailto:" link to the
// desktop's default handler and returns at once, whatever becomes of it. Never through a
// shell, so no text of a card or a path can change what runs.
class TMisc final
{
public:
    // sCommand is the target, bare or enclosed in one pair of double quotes.
    static void Open(const QString& sCommand);

    // What the desktop is given for a target: a file URL for a path, the address for the web,
    // and for "mailto:" the recipient, subject and body percent-encoded so that the mail program
    // shows them exactly as written (the recipient's escapes, as mailLink makes them, kept).
    static QUrl urlFor(const QString& sCommand);

    // The target of a message to address, and to nobody else: the whole address percent-encoded,
    // so a '?' or '&' in it stays part of it and no text can add a subject, body or attachment.
    static QString mailLink(const QString& address);

    // Tests read the targets instead of reaching the desktop; an empty function restores it.
    static void setOpenerForTesting(std::function<void(const QString& sCommand)> opener);
};
