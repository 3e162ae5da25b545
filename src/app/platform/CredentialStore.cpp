/*
 * Reads, writes and removes secrets in the system keychain through QtKeychain jobs, and reports
 * expected failures as a CredentialResult status with a text. Each keychain operation first checks
 * for a session bus, then prepares a job that runJob starts and awaits under a time limit. A
 * second store keeps its entries in memory and answers with the same kind of result. instance()
 * picks the installed store, or the keychain one when there is none.
 */
#include "platform/CredentialStore.h"

#include "platform/SessionBus.h"

#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QCoro/QCoroFuture>
#include <qt6keychain/keychain.h>
#include <memory>

namespace {
// The QPointer turns null when the installed store is destroyed, so instance() then falls back to
// the keychain store instead of returning a dangling reference.
QPointer<CredentialStore> &installedStore()
{
    static QPointer<CredentialStore> store;
    return store;
}

CredentialResult failedResult(CredentialResult::Status status, QString text)
{
    return CredentialResult{status, QString(), std::move(text)};
}

CredentialResult resultOf(QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::NoError: {
        // Write and delete jobs end with NoError too; the cast gives null for them, and their
        // result carries an empty secret.
        auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job);
        return CredentialResult{CredentialResult::Status::Ok, read ? read->textData() : QString(), QString()};
    }
    case QKeychain::EntryNotFound:
        return failedResult(CredentialResult::Status::NotFound, job->errorString());
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: // also what every job gives when the session bus cannot be reached
        return failedResult(CredentialResult::Status::Unavailable, job->errorString());
    default:
        // The remaining errors, such as a denied access, are kept apart from a store that cannot
        // be reached.
        return failedResult(CredentialResult::Status::Failed, job->errorString());
    }
}

// Runs the job to its end or until the watchdog gives up on it. A job given up on is deleted when it
// ends, if it ever does.
QCoro::Task<CredentialResult> runJob(QKeychain::Job *job, std::chrono::milliseconds watchdog)
{
    auto promise = std::make_shared<QPromise<CredentialResult>>();
    QFuture<CredentialResult> future = promise->future();
    promise->start();
    // Both the finished handler and the timer call this, and the first one settles the result: an
    // answer after the timeout finds the future finished and is dropped. The lambdas share
    // ownership of the promise, so a late call still has a valid one to look at.
    auto settle = [promise](const CredentialResult &result) {
        if (promise->future().isFinished())
            return;
        promise->addResult(result);
        promise->finish();
    };
    // Deletion is left to the finished handler below, which reads the job's result first.
    job->setAutoDelete(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, settle] {
        settle(resultOf(job));
        job->deleteLater();
    });
    // The job is the timer's context, so deleting a job that has ended also cancels its pending
    // timeout.
    QTimer::singleShot(watchdog, job, [settle, watchdog] {
        settle(failedResult(CredentialResult::Status::Failed,
                       QStringLiteral("the credential store did not answer within %1 ms").arg(watchdog.count())));
    });
    // Started only after both handlers are in place, so its end cannot be missed.
    job->start();
    co_return co_await future;
}

QString unavailableText()
{
    return QStringLiteral("no D-Bus session to reach the credential store");
}
} // namespace

CredentialStore &CredentialStore::instance()
{
    if (CredentialStore *store = installedStore().data())
        return *store;
    static KeychainCredentialStore system;
    return system;
}

void CredentialStore::setInstance(CredentialStore *store)
{
    installedStore() = store;
}

KeychainCredentialStore::KeychainCredentialStore(QString service, QObject *parent)
    : CredentialStore(parent), m_service(std::move(service))
{
}

bool KeychainCredentialStore::sessionBusAvailable()
{
    return SessionBus::isAnnounced();
}

QCoro::Task<CredentialResult> KeychainCredentialStore::read(QString key)
{
    // Without a session bus the caller gets Unavailable at once, and no job is created.
    if (!sessionBusAvailable())
        co_return failedResult(CredentialResult::Status::Unavailable, unavailableText());
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    co_return co_await runJob(job, m_watchdog);
}

QCoro::Task<CredentialResult> KeychainCredentialStore::write(QString key, QString secret)
{
    if (!sessionBusAvailable())
        co_return failedResult(CredentialResult::Status::Unavailable, unavailableText());
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    co_return co_await runJob(job, m_watchdog);
}

QCoro::Task<CredentialResult> KeychainCredentialStore::remove(QString key)
{
    if (!sessionBusAvailable())
        co_return failedResult(CredentialResult::Status::Unavailable, unavailableText());
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    co_return co_await runJob(job, m_watchdog);
}

QCoro::Task<CredentialResult> MemoryCredentialStore::read(QString key)
{
    if (!m_available)
        co_return failedResult(CredentialResult::Status::Unavailable, unavailableText());
    if (!m_secrets.contains(key))
        co_return failedResult(CredentialResult::Status::NotFound, QStringLiteral("no entry"));
    co_return CredentialResult{CredentialResult::Status::Ok, m_secrets.value(key), QString()};
}

QCoro::Task<CredentialResult> MemoryCredentialStore::write(QString key, QString secret)
{
    if (!m_available)
        co_return failedResult(CredentialResult::Status::Unavailable, unavailableText());
    m_secrets.insert(key, secret);
    co_return CredentialResult{};
}

QCoro::Task<CredentialResult> MemoryCredentialStore::remove(QString key)
{
    if (!m_available)
        co_return failedResult(CredentialResult::Status::Unavailable, unavailableText());
    // The return value tells whether there was an entry, so removing an absent key gives NotFound,
    // just as reading it does.
    if (!m_secrets.remove(key))
        co_return failedResult(CredentialResult::Status::NotFound, QStringLiteral("no entry"));
    co_return CredentialResult{};
}
