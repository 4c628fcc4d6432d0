#pragma once

#include "services/caldav/PasswordStore.h"

#include <QHash>
#include <QTimer>

// A keyring in memory, answering a moment later as the real one does; `available` false
// plays a desktop without a keyring.
class FakePasswordStore final : public PasswordStore
{
public:
    void read(const QString& account, Callback done) override
    {
        ++reads;
        Answer answer{Outcome::NoKeyring, {}};
        if (available)
            answer = kept.contains(account) ? Answer{Outcome::Done, kept.value(account)}
                                            : Answer{Outcome::NotFound, {}};
        QTimer::singleShot(0, [done = std::move(done), answer] { done(answer); });
    }
    void write(const QString& account, const QString& password, Callback done) override
    {
        if (available)
            kept.insert(account, password);
        const Answer answer{available ? Outcome::Done : Outcome::NoKeyring, {}};
        QTimer::singleShot(0, [done = std::move(done), answer] { done(answer); });
    }

    bool available = true;
    QHash<QString, QString> kept;
    int reads = 0;
};
