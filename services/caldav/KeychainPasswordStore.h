#pragma once

#include "services/caldav/PasswordStore.h"

// The desktop's keyring (Secret Service, KWallet) through QtKeychain, with no fallback to a
// file: where no keyring answers, the outcome says so.
class KeychainPasswordStore final : public PasswordStore
{
public:
    void read(const QString& account, Callback done) override;
    void write(const QString& account, const QString& password, Callback done) override;
};
