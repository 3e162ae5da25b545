#pragma once
// The operating system's credential store, for secrets such as the session token: Windows Credential
// Manager, the desktop's secret service on Linux (through QtKeychain). Secrets never go to the
// preference store or a log.
//
// Where no credential store can be reached (no D-Bus session on Linux), every call answers
// Unavailable at once; callers then keep the secret in memory for that run only. Every call ends:
// a job that hangs (a keyring waiting for a password prompt nobody answers) is given up after a
// watchdog time and reported as Failed.
//
// Tests install an in-memory store with setInstance.

#include <QHash>
#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>
#include <chrono>

struct CredentialResult
{
    enum class Status {
        Ok,
        NotFound,    // read or remove of a key that holds nothing
        Unavailable, // no credential store on this machine or in this session
        Failed,      // the store refused or did not answer in time
    };
    Status status = Status::Ok;
    QString secret;    // read only
    QString errorText; // why it failed; never contains the secret

    bool ok() const { return status == Status::Ok; }
};

class CredentialStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The store in use: the system's unless another was installed.
    static CredentialStore &instance();
    // Installs a store (tests); nullptr restores the system's. The caller keeps ownership.
    static void setInstance(CredentialStore *store);

    virtual QCoro::Task<CredentialResult> read(QString key) = 0;
    virtual QCoro::Task<CredentialResult> write(QString key, QString secret) = 0;
    virtual QCoro::Task<CredentialResult> remove(QString key) = 0;
};

// The system's store through QtKeychain, under the service name "Veltrane".
class KeychainCredentialStore : public CredentialStore
{
    Q_OBJECT
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Veltrane"), QObject *parent = nullptr);

    // Long enough for a person to answer an unlock prompt of their keyring.
    static constexpr std::chrono::milliseconds defaultWatchdog{30000};
    void setWatchdog(std::chrono::milliseconds watchdog) { m_watchdog = watchdog; }

    // Whether a session bus exists to reach the secret service (always true on Windows). Without one,
    // calls answer Unavailable without starting a job: the library would otherwise try to launch a bus
    // of its own on an X display, and the keyring daemon that bus starts asks for a new password in a
    // prompt that may never be answered.
    static bool sessionBusAvailable();

    QCoro::Task<CredentialResult> read(QString key) override;
    QCoro::Task<CredentialResult> write(QString key, QString secret) override;
    QCoro::Task<CredentialResult> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_watchdog = defaultWatchdog;
};

// Secrets in memory only: tests, and a stand-in where a store is asked for but none should be used.
class MemoryCredentialStore : public CredentialStore
{
    Q_OBJECT
public:
    using CredentialStore::CredentialStore;

    QCoro::Task<CredentialResult> read(QString key) override;
    QCoro::Task<CredentialResult> write(QString key, QString secret) override;
    QCoro::Task<CredentialResult> remove(QString key) override;

    // Tests: make every call answer Unavailable, as on a machine without a store.
    void setAvailable(bool available) { m_available = available; }
    QHash<QString, QString> contents() const { return m_secrets; }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};
