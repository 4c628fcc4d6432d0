#include "services/caldav/KeychainPasswordStore.h"

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Orbelia calendario in rete");

PasswordStore::Outcome outcomeOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return PasswordStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return PasswordStore::Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return PasswordStore::Outcome::NoKeyring;
    default:
        return PasswordStore::Outcome::Failed;
    }
}

} // namespace

void KeychainPasswordStore::read(const QString& account, Callback done)
{
    auto* job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(account);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        done({outcomeOf(job->error()), job->textData()});
    });
    job->start();
}

void KeychainPasswordStore::write(const QString& account, const QString& password, Callback done)
{
    auto* job = new QKeychain::WritePasswordJob(Service);
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)] {
        done({outcomeOf(job->error()), {}});
    });
    job->start();
}
