#pragma once
// Keeps the signed-in user's data in step with the account server, which holds one snapshot per
// account (BackupService) with the time of its last upload. A cycle asks for that time; when nothing
// was uploaded since this device's last agreement with the server it uploads the local snapshot if it
// changed; otherwise it downloads the server's snapshot, merges it into the store key by key, has the
// running state re-read the records (onDataApplied) and uploads the merged snapshot when it differs
// from the server's. One cycle at a time: later callers of the same session share it.
//
// A cycle belongs to the session it started in: every request sends that session's token, and once
// AuthService holds another (a sign-out, a sign-in to another account) the cycle ends false before it
// writes or uploads anything; a cycle asked for by the new session waits for it and runs on its own.
//
// The agreement ("sync_last_*") also names the account it was made with ("sync_account", a hash of the
// lower-case e-mail). A cycle for another account stops before it merges anything and asks the user
// (accountQuestion): add this device's data to the account (a first sync), or keep it apart (a backup
// file of it, then the synced keys removed from this device, then a first sync). Without a stored
// account, a cycle runs as a first sync would.
//
// A snapshot is read, checked, merged, hashed and encoded on workers: on the application's thread a
// cycle only writes the merged changes (all at once, after a check that no synced key changed while
// the merge was made) and the agreement. A server snapshot whose records cannot be read is refused
// whole and the user told (sync_snapshot_refused).
//
// A cycle never throws: a failure ends it false with one log line "sync failed: ...". Data applied
// before a failure stay applied; the agreement is saved only at the end, so the next cycle merges again.

#include "platform/ProvidedInstance.h"
#include "platform/SingleFlight.h"
#include "platform/UserNotices.h"
#include "services/PreferenceSnapshot.h"
#include "services/SyncConfig.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class PreferenceStore;
class QQmlEngine;
class QJSEngine;

class SyncService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY changed)
    // Invalid until a cycle started with updateUi succeeded in this run.
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAtValue NOTIFY changed)
    Q_PROPERTY(bool accountQuestion READ hasAccountQuestion NOTIFY changed)

public:
    enum class State { Idle, Syncing, Success, Error };

    // Stored keys; none of them enters a snapshot.
    static inline const QString lastUpdatedAtKey = QStringLiteral("sync_last_updated_at");
    static inline const QString lastRemoteUpdatedAtKey = QStringLiteral("sync_last_remote_updated_at");
    static inline const QString lastSnapshotHashKey = QStringLiteral("sync_last_snapshot_hash");
    static inline const QString lastBackgroundAtKey = QStringLiteral("sync_last_background_at");
    static inline const QString accountKey = QStringLiteral("sync_account");
    // A quiet push starts a cycle at most this often.
    static constexpr qint64 quietPushIntervalMs = 300000;

    explicit SyncService(AuthService *auth, PreferenceStore &store, QObject *parent = nullptr);
    ~SyncService() override;

    AuthService *auth() const { return m_auth; }
    PreferenceStore &store() const { return m_store; }
    State state() const { return m_state; }
    QString stateName() const;
    std::optional<QDateTime> lastSyncedAt() const { return m_lastSyncedAt; }
    bool hasAccountQuestion() const { return m_accountQuestion; }
    // Why the last cycle failed, for the message shown: no reply (the design's "check your
    // connection"), a session the server refused, or an answer that was not a success.
    const UserNotice &failure() const { return m_failure; }

    // One cycle; true when it succeeded. Without a session: false at once. With updateUi the state
    // shows it (syncing, then success or error).
    QCoro::Task<bool> runSync(bool updateUi = true);
    // The quiet push when the application goes to the background: a cycle without state, at most
    // every quietPushIntervalMs and only when the snapshot changed since the last agreement.
    QCoro::Task<> pushQuiet();

    // The answers to the question about another account's data. Each ends the question and runs a
    // first sync for the signed-in account; its result. Keeping apart first writes a backup file of
    // the device's data (its path is told to the user) and removes the synced keys; when the backup
    // cannot be written, nothing changes, the user is told, the question stays and the result is false.
    QCoro::Task<bool> addDeviceDataToAccount();
    QCoro::Task<bool> keepDeviceDataApart();
    Q_INVOKABLE void answerAccountQuestion(bool addToAccount);

    // Waited for after merged or restored data were written to the store (start-up: the reading state
    // re-reads its records).
    void setOnDataApplied(std::function<QCoro::Task<>()> hook) { m_onDataApplied = std::move(hook); }
    QCoro::Task<> dataApplied();

    // The account a cycle would agree with now: SHA-256 hex of the signed-in e-mail in lower case.
    static QString accountKeyOf(const QString &email);

    void setRequestTimeout(std::chrono::milliseconds timeout) { m_requestTimeout = timeout; }
    // Tests: a smaller upload limit than the account server's, so that a small store exceeds it.
    void setMaxSnapshotBytesForTests(qint64 bytes) { m_maxSnapshotBytes = bytes; }
    // A snapshot of the store for sync, with its hash.
    struct Collected;

    // How many cycles were started, and how many quiet pushes were asked for.
    int cyclesStarted() const { return m_cyclesStarted; }
    int quietPushes() const { return m_quietPushes; }

signals:
    void changed();

private:
    enum class Outcome { Succeeded, Failed, AskedAboutAccount };
    class Cycle;

    QDateTime lastSyncedAtValue() const { return m_lastSyncedAt.value_or(QDateTime()); }
    void setState(State state);
    void followSession();
    // The keys of the agreement with the server (not the time of the last quiet push).
    static const QStringList &agreementKeys();
    QCoro::Task<Outcome> cycle(QString token);
    // Whether a key that a sync carries changed after the store's revision.
    bool syncedKeyChangedSince(quint64 revision) const;
    // The store's sync snapshot written as an upload's body of that time and hashed, on a worker; its
    // hash is remembered.
    QCoro::Task<Collected> collectNow(qint64 updatedAt);
    QCoro::Task<QString> hashNow();
    void rememberHash(quint64 revision, const QString &hash);
    // The hash of the store's sync snapshot when no synced key changed since it was last made.
    std::optional<QString> knownHash() const;

    AuthService *m_auth;
    PreferenceStore &m_store;
    State m_state = State::Idle;
    std::optional<QDateTime> m_lastSyncedAt;
    bool m_accountQuestion = false;
    UserNotice m_failure{QStringLiteral("sync_failed"), {}};
    SingleFlight<Outcome> m_cycles; // one cycle at a time
    QString m_cycleToken;           // the session of the last cycle started
    struct KnownHash
    {
        quint64 revision;
        QString hash;
    };
    std::optional<KnownHash> m_knownHash;
    std::function<QCoro::Task<>()> m_onDataApplied;
    std::chrono::milliseconds m_requestTimeout{25000};
    qint64 m_maxSnapshotBytes = SyncConfig::maxSnapshotBytes;
    int m_cyclesStarted = 0;
    int m_quietPushes = 0;
};

// SyncService in QML: the singleton the start-up provides (ProvidedInstance<SyncService>::provide).
struct SyncServiceForQml
{
    Q_GADGET
    QML_FOREIGN(SyncService)
    QML_NAMED_ELEMENT(SyncService)
    QML_SINGLETON
public:
    static SyncService *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<SyncService>::forQml(); }
};
