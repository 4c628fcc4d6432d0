#pragma once

#include <QString>

#include <functional>

// Where the calendar password is kept between runs: the desktop's keyring, never a file. Every
// operation answers later, through its callback, on the GUI thread.
class PasswordStore
{
public:
    enum class Outcome {
        Done,      // read: the password is in `password`
        NotFound,  // read: nothing kept for this account
        NoKeyring, // no keyring on this desktop: the password lives for this run only
        Failed,    // the keyring refused (locked, access denied)
    };
    struct Answer
    {
        Outcome outcome;
        QString password;
    };
    using Callback = std::function<void(const Answer&)>;

    virtual ~PasswordStore() = default;
    virtual void read(const QString& account, Callback done) = 0;
    virtual void write(const QString& account, const QString& password, Callback done) = 0;
};
