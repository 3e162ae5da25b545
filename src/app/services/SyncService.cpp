#include "services/SyncService.h"

#include "l10n/AppMessages.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "platform/UserNotices.h"
#include "services/AuthService.h"
#include "services/BackupService.h"
#include "services/SyncConfig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QCoro/QCoroFuture>

namespace {
// A step of a cycle that failed; its text goes to the log.
class SyncStepFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The server's snapshot, read whole and checked before anything of it is written.
struct RemoteSnapshot
{
    PreferenceSnapshot snapshot;
    QString hash;
    qint64 updatedAt = 0;
};

// The merged snapshot, its hash, and the changes that write it into the store: the keys whose value
// the merge changes.
struct Merged
{
    PreferenceSnapshot snapshot;
    QString hash;
    PreferenceStore::Batch changes;
};

// An upload's body, {"data": the snapshot's text, "updatedAt": its time}, in a file of this run's
// private temporary folder: written as it is made and sent from there, so that the text of a large
// store (about the size of the store) is not held in memory while it goes out. The file goes with its
// holder.
class UploadFile
{
public:
    using TextWriter = std::function<void(const PreferenceSnapshot::TextSink &write)>;

    // writeText(write) writes the snapshot's text. Throws SyncStepFailure when the file cannot be made
    // or written whole (a full disk): nothing is sent then.
    UploadFile(const TextWriter &writeText, qint64 updatedAt)
    {
        const QString folder = Folders::privateTemporary();
        if (folder.isEmpty())
            throw SyncStepFailure("the upload could not be written: no private temporary folder");
        QTemporaryFile file(QDir(folder).filePath(QStringLiteral("upload-XXXXXX.json")));
        bool whole = file.open();
        auto write = [&file, &whole](QByteArrayView bytes) {
            whole = whole && file.write(bytes.data(), bytes.size()) == bytes.size();
        };
        write("{\"data\":");
        writeText(write);
        write(",\"updatedAt\":" + QByteArray::number(updatedAt) + '}');
        whole = whole && file.flush();
        if (!whole) // the file goes with `file`
            throw SyncStepFailure("the upload could not be written whole (is the disk full?): " + file.errorString().toStdString());
        file.setAutoRemove(false);
        m_path = file.fileName();
        m_size = file.size();
    }
    ~UploadFile() { QFile::remove(m_path); }
    UploadFile(const UploadFile &) = delete;
    UploadFile &operator=(const UploadFile &) = delete;

    QString path() const { return m_path; }
    qint64 size() const { return m_size; }

private:
    QString m_path;
    qint64 m_size = 0;
};
} // namespace

// The store's sync snapshot written as an upload's body, and its hash, in one pass: no snapshot of the
// whole store is held.
struct SyncService::Collected
{
    std::shared_ptr<const UploadFile> body;
    QString hash;
    qint64 updatedAt = 0;
};

namespace {
// The steps below run on a worker: a large store takes seconds to read, merge, split and hash.
SyncService::Collected collectForSync(const PreferenceStore *store, qint64 updatedAt)
{
    SyncService::Collected collected;
    collected.updatedAt = updatedAt;
    collected.body = std::make_shared<const UploadFile>(
        [&](const PreferenceSnapshot::TextSink &write) { collected.hash = BackupService::syncText(*store, write); },
        updatedAt);
    return collected;
}

Merged mergeWithStore(const PreferenceStore *store, const PreferenceSnapshot &server, const QString &serverHash,
                      bool preferRemote)
{
    const PreferenceSnapshot local = BackupService::collect(*store, true);
    Merged merged{BackupService::merge(local, server, preferRemote), {}, {}};
    PreferenceSnapshot changed;
    for (const PreferenceSnapshot::Entry &entry : merged.snapshot.entries()) {
        const PreferenceSnapshot::Held *before = local.find(entry.key);
        if (!before || !(*before == entry.held))
            changed.setHeld(entry.key, entry.held);
    }
    merged.changes = BackupService::changesFor(changed);
    // Where this device had nothing the server lacks, the merge is the server's snapshot, whose hash is
    // known: comparing the two costs a fraction of hashing the merge.
    merged.hash = merged.snapshot.sameEntriesAs(server) ? serverHash : merged.snapshot.hash();
    return merged;
}

// The reply of "download": nothing when the account has no snapshot. SyncStepFailure for a reply that
// is not ok, AppError for a snapshot that cannot be applied as it is.
std::optional<RemoteSnapshot> readDownload(const QByteArray &body)
{
    std::optional<CarriedSnapshot> reply;
    try {
        reply.emplace(body);
    } catch (const AppError &) {
        throw SyncStepFailure("download not ok");
    }
    if (!Json::boolMember(reply->members(), "ok").value_or(false))
        throw SyncStepFailure("download not ok");
    if (reply->data() == CarriedSnapshot::Data::Missing || reply->data() == CarriedSnapshot::Data::Null)
        return std::nullopt;
    RemoteSnapshot remote{reply->read(), {}, Json::intMember(reply->members(), "updatedAt").value_or(0)};
    BackupService::checkRecords(remote.snapshot);
    remote.hash = remote.snapshot.hash();
    return remote;
}

template<typename F>
auto onWorker(F fn)
{
    return BackgroundWorker::run(std::move(fn));
}
} // namespace

// One cycle's session and requests. Every request carries the token the cycle started with; a change of
// session cancels the request in flight and fails the cycle's next step.
class SyncService::Cycle
{
public:
    Cycle(AuthService *auth, QString token, std::chrono::milliseconds timeout, qint64 maxSnapshotBytes)
        : m_auth(auth), m_token(std::move(token)), m_timeout(timeout), m_cancel(std::make_shared<HttpCancel>()),
          m_maxSnapshotBytes(maxSnapshotBytes)
    {
        HttpCancel *cancel = m_cancel.get(); // the connection ends with it
        QObject::connect(auth, &AuthService::changed, cancel, [auth, cancel, token = m_token] {
            if (auth->token() != token)
                cancel->cancel();
        });
    }

    bool sessionIsCurrent() const { return m_auth && m_auth->token() == m_token; }

    // Why a step failed: what the cycle told the reader, else from the last reply of the cycle.
    UserNotice failure() const
    {
        if (m_told)
            return *m_told;
        if (!m_status)
            return {QStringLiteral("sync_failed"), {}};
        if (*m_status == 401)
            return {QStringLiteral("sync_failed_session"), {}};
        if (!sessionIsCurrent()) // signed out or in again meanwhile
            return {QStringLiteral("sync_failed"), {}};
        if (*m_status != 200)
            return {QStringLiteral("sync_failed_server"), {{QStringLiteral("status"), QString::number(*m_status)}}};
        return {QStringLiteral("sync_failed_reply"), {}};
    }

    // Before anything is written or uploaded.
    void requireSession() const
    {
        if (!sessionIsCurrent())
            throw SyncStepFailure("the session changed during the cycle");
    }

    QCoro::Task<qint64> downloadMetadata()
    {
        const std::optional<HttpResponse> response = co_await authed("download_meta", std::nullopt);
        if (!response || response->status != 200)
            throw SyncStepFailure("download metadata failed");
        const OJson reply = AuthService::decodeAuthApiResponse(*response);
        if (!Json::boolMember(reply, "ok").value_or(false))
            throw SyncStepFailure("download metadata not ok");
        co_return Json::intMember(reply, "updatedAt").value_or(0);
    }

    // Read, checked and hashed on a worker.
    QCoro::Task<std::optional<RemoteSnapshot>> download()
    {
        std::optional<HttpResponse> response =
            co_await authed("download", std::nullopt, SyncConfig::maxSnapshotBytes + SyncConfig::maxReplyBytes);
        if (!response || response->status != 200)
            throw SyncStepFailure("download failed");
        // The body goes with the job (moved, not shared): it is freed where it is read, not here, and
        // in steps (tens of megabytes).
        auto read = [body = std::move(response->body)]() mutable {
            const auto freed = qScopeGuard([&body] { BackgroundWorker::freeInSteps(std::move(body)); });
            return readDownload(body);
        };
        co_return co_await onWorker(std::move(read));
    }

    // The snapshot goes with the job that writes the body, and is freed there.
    QCoro::Task<bool> upload(std::shared_ptr<const PreferenceSnapshot> snapshot, qint64 updatedAt)
    {
        requireSession();
        auto write = [snapshot = std::move(snapshot), updatedAt] {
            return std::make_shared<const UploadFile>(
                [&snapshot](const PreferenceSnapshot::TextSink &sink) { snapshot->writeJsonText(sink); }, updatedAt);
        };
        std::shared_ptr<const UploadFile> body = co_await onWorker(std::move(write));
        co_return co_await uploadBody(std::move(body));
    }

    QCoro::Task<bool> uploadBody(std::shared_ptr<const UploadFile> body)
    {
        requireSession();
        if (body->size() > m_maxSnapshotBytes) {
            const qint64 mib = 1024 * 1024;
            m_told = UserNotice{QStringLiteral("sync_snapshot_too_large"),
                                {{QStringLiteral("size"), QString::number((body->size() + mib - 1) / mib)},
                                 {QStringLiteral("limit"), QString::number((m_maxSnapshotBytes + mib - 1) / mib)}}};
            UserNotices::post(*m_told);
            throw SyncStepFailure("the snapshot is larger than the account server takes");
        }
        const std::optional<HttpResponse> response = co_await authed("upload", body->path());
        BackgroundWorker::dispose(std::move(body)); // a large file's removal takes a while
        if (!response || response->status != 200)
            co_return false;
        const std::optional<OJson> reply = Json::parse(response->text(TextFallback::Utf8).toUtf8());
        co_return reply && Json::boolMember(*reply, "ok").value_or(false);
    }

private:
    // The request with this cycle's token, or nothing when no reply came (logged). A 401 ends the
    // session, unless it is no longer the cycle's.
    // bodyPath: the file of the body to send; none for a GET.
    QCoro::Task<std::optional<HttpResponse>> authed(const char *action, std::optional<QString> bodyPath,
                                                    qint64 maxReplyBytes = SyncConfig::maxReplyBytes)
    {
        requireSession();
        const QUrl url = SyncConfig::actionUrl(QString::fromLatin1(action));
        HttpOptions options;
        options.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + m_token.toUtf8()}};
        options.timeout = m_timeout;
        options.maxRedirects = 0;
        options.maxBodyBytes = maxReplyBytes;
        options.cancel = m_cancel;
        HttpResponse response;
        if (bodyPath)
            response = co_await HttpClient::sendFile("POST", url, *bodyPath, options);
        else
            response = co_await HttpClient::send("GET", url, QByteArray(), options);
        if (response.error == HttpError::Cancelled)
            throw SyncStepFailure("the session changed during the cycle");
        if (response.error == HttpError::InsecureAddress)
            throw SyncStepFailure(AuthService::insecureAddressText().toStdString());
        if (response.error != HttpError::None && response.error != HttpError::HttpStatus) {
            debugLog(QStringLiteral("sync request failed: ") + response.errorText);
            m_status.reset();
            co_return std::nullopt;
        }
        m_status = response.status;
        if (response.status == 401 && sessionIsCurrent()) {
            QPointer<AuthService> auth(m_auth);
            const bool renewed = co_await auth->refreshSession();
            // A renewed session is another session: this cycle ends, the sign-in starts its own.
            if (!renewed && auth && sessionIsCurrent())
                co_await auth->invalidateSession();
        }
        co_return response;
    }

    QPointer<AuthService> m_auth;
    QString m_token;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<HttpCancel> m_cancel;
    std::optional<int> m_status; // of the last reply; none when no reply came
    qint64 m_maxSnapshotBytes;
    std::optional<UserNotice> m_told; // what the reader was told of the failure
};

SyncService::SyncService(AuthService *auth, PreferenceStore &store, QObject *parent)
    : QObject(parent), m_auth(auth), m_store(store)
{
    if (m_auth)
        connect(m_auth, &AuthService::changed, this, &SyncService::followSession);
}

SyncService::~SyncService() = default;

QString SyncService::stateName() const
{
    switch (m_state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::Syncing:
        return QStringLiteral("syncing");
    case State::Success:
        return QStringLiteral("success");
    case State::Error:
        return QStringLiteral("error");
    }
    return {};
}

QString SyncService::accountKeyOf(const QString &email)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(email.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256).toHex());
}

void SyncService::setState(State state)
{
    if (setIfChanged(m_state, state))
        emit changed();
}

// The question about another account's data belongs to the session that met it.
void SyncService::followSession()
{
    if (m_accountQuestion && !m_auth->hasToken()) {
        m_accountQuestion = false;
        emit changed();
    }
}

QCoro::Task<> SyncService::dataApplied()
{
    if (m_onDataApplied)
        co_await m_onDataApplied();
}

QCoro::Task<bool> SyncService::runSync(bool updateUi)
{
    if (!m_auth || !m_auth->hasToken())
        co_return false;
    QPointer<SyncService> self(this);
    const QString token = *m_auth->token();
    while (std::optional<QFuture<Outcome>> running = m_cycles.running()) {
        const bool sameSession = m_cycleToken == token;
        const bool result = co_await *running == Outcome::Succeeded;
        if (sameSession)
            co_return result; // joined: the state is the starter's to show
        // Another session's cycle has ended (its token no longer current, it stopped early); now ours.
        if (!self || m_auth->token() != token)
            co_return false;
    }

    m_cycleToken = token;
    ++m_cyclesStarted;
    if (updateUi)
        setState(State::Syncing);
    SingleFlight<Outcome>::Work work = [this, token] { return cycle(token); };
    const Outcome outcome = co_await m_cycles.start(std::move(work));
    const bool succeeded = outcome == Outcome::Succeeded;
    if (!self)
        co_return succeeded;
    // Another computer may have renamed the account or changed its photo: the header shows them.
    if (succeeded && m_auth)
        m_auth->refreshProfile(); // not waited for
    if (updateUi) {
        if (succeeded)
            m_lastSyncedAt = Clock::now();
        m_state = succeeded ? State::Success : outcome == Outcome::AskedAboutAccount ? State::Idle : State::Error;
        emit changed();
    }
    co_return succeeded;
}

QCoro::Task<SyncService::Outcome> SyncService::cycle(QString token)
{
    QPointer<SyncService> self(this);
    const PreferenceStore *store = &m_store;
    Cycle session(m_auth, token, m_requestTimeout, m_maxSnapshotBytes);
    m_failure = {QStringLiteral("sync_failed"), {}};
    try {
        const std::optional<QString> email = m_auth->email();
        const std::optional<QString> account =
            email && !email->trimmed().isEmpty() ? std::optional<QString>(accountKeyOf(*email)) : std::nullopt;
        const std::optional<QString> agreedAccount = m_store.getString(accountKey);
        if (account && agreedAccount && *agreedAccount != *account) {
            debugLog(QStringLiteral("sync stopped: this device holds data of another account"));
            m_accountQuestion = true;
            emit changed();
            co_return Outcome::AskedAboutAccount;
        }
        const qint64 lastUpdatedAt = m_store.getInt(lastUpdatedAtKey).value_or(0);
        const std::optional<qint64> lastRemoteUpdatedAt = m_store.getInt(lastRemoteUpdatedAtKey);

        // The agreement: the time of the snapshot both hold, and its hash.
        auto saveAgreement = [this, &session, &account](qint64 time, const QString &hash) {
            session.requireSession();
            m_store.setInt(lastUpdatedAtKey, time);
            m_store.setInt(lastRemoteUpdatedAtKey, time);
            m_store.setString(lastSnapshotHashKey, hash);
            if (account)
                m_store.setString(accountKey, *account);
        };
        const qint64 serverTime = co_await session.downloadMetadata();
        if (!self)
            co_return Outcome::Failed;
        if (lastRemoteUpdatedAt && *lastRemoteUpdatedAt == serverTime) {
            // Nobody uploaded since this device's agreement: only local changes can be new.
            const std::optional<QString> agreed = m_store.getString(lastSnapshotHashKey);
            if (agreed && knownHash() == agreed)
                co_return Outcome::Succeeded;
            if (agreed && !m_knownHash) {
                // Nothing hashed yet in this run (a start): the store is hashed value by value, without
                // a snapshot of all of it, and collected only when it holds changes to upload.
                const QString hash = co_await hashNow();
                if (!self)
                    co_return Outcome::Failed;
                if (hash == agreed)
                    co_return Outcome::Succeeded;
            }
            Collected local = co_await collectNow(Clock::nowMs());
            if (!self)
                co_return Outcome::Failed;
            if (local.hash == agreed) {
                BackgroundWorker::dispose(std::move(local.body));
                co_return Outcome::Succeeded;
            }
            const bool uploaded = co_await session.uploadBody(std::move(local.body));
            if (!self)
                co_return Outcome::Failed;
            if (!uploaded)
                throw SyncStepFailure("upload failed");
            saveAgreement(local.updatedAt, local.hash);
            co_return Outcome::Succeeded;
        }

        // Read whole and checked before anything is written: a value that does not fit writes nothing.
        std::optional<RemoteSnapshot> remote = co_await session.download();
        if (!self)
            co_return Outcome::Failed;
        session.requireSession();
        std::shared_ptr<const PreferenceSnapshot> current; // the merge, to upload
        Collected collected;                                // or the store's own, when the server had none
        QString hash;
        if (remote) {
            // Merged on a worker from the store as it is then; a change made to a synced key meanwhile
            // is part of the merge, so the merge is made again when one came. The changes are then
            // written at once, without a wait between the check and the write.
            const bool preferRemote = lastUpdatedAt < remote->updatedAt;
            auto server = std::make_shared<const PreferenceSnapshot>(std::move(remote->snapshot));
            Merged merged;
            for (;;) {
                const quint64 revision = m_store.revision();
                auto merge = [store, server, serverHash = remote->hash, preferRemote] {
                    return mergeWithStore(store, *server, serverHash, preferRemote);
                };
                merged = co_await onWorker(std::move(merge));
                if (!self)
                    co_return Outcome::Failed;
                session.requireSession();
                if (!syncedKeyChangedSince(revision))
                    break;
            }
            // A snapshot of a large store takes longer than a frame to free: each is let go on a worker.
            BackgroundWorker::dispose(std::move(server));
            // A merge that changes nothing in the store (the server held what this device holds) leaves
            // the records as they are read: reading a large store again would cost seconds and memory
            // for nothing.
            const bool storeChanged = !merged.changes.isEmpty();
            if (storeChanged)
                m_store.apply(std::move(merged.changes));
            rememberHash(m_store.revision(), merged.hash);
            hash = merged.hash;
            // When the server holds the merge already there is nothing to upload: the merged snapshot,
            // as large as the store, goes before the records are read again rather than after.
            if (remote->hash == hash)
                BackgroundWorker::dispose(std::move(merged.snapshot));
            else
                current = std::make_shared<const PreferenceSnapshot>(std::move(merged.snapshot));
            if (storeChanged) {
                co_await dataApplied();
                if (!self)
                    co_return Outcome::Failed;
            }
        } else {
            collected = co_await collectNow(Clock::nowMs());
            if (!self)
                co_return Outcome::Failed;
            hash = collected.hash;
        }
        if (remote && remote->hash == hash) {
            saveAgreement(remote->updatedAt, hash);
            co_return Outcome::Succeeded;
        }
        qint64 now = 0;
        bool uploaded = false;
        if (current) {
            now = Clock::nowMs();
            uploaded = co_await session.upload(std::move(current), now);
        } else {
            now = collected.updatedAt; // the time its body was written with
            uploaded = co_await session.uploadBody(std::move(collected.body));
        }
        if (!self)
            co_return Outcome::Failed;
        if (!uploaded)
            throw SyncStepFailure("upload failed");
        saveAgreement(now, hash);
        co_return Outcome::Succeeded;
    } catch (const SyncStepFailure &e) {
        debugLog(QStringLiteral("sync failed: ") + QString::fromUtf8(e.what()));
    } catch (const BackupService::DamagedRecords &e) {
        // Nothing is sent or merged while a record cannot be read whole; the store told the reader.
        debugLog(QStringLiteral("sync failed: ") + e.message());
        co_return Outcome::Failed;
    } catch (const AppError &e) {
        // The server's snapshot holds records that cannot be read: nothing of it was written. Which
        // record, and why, is a developer's matter: it goes to the log, not into the reader's language.
        debugLog(QStringLiteral("sync failed: the server's snapshot was refused: ") + e.message());
        const UserNotice refused{QStringLiteral("sync_snapshot_refused"), {}};
        UserNotices::post(refused);
        if (self)
            m_failure = refused;
        co_return Outcome::Failed;
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("sync failed: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        m_failure = session.failure();
    co_return Outcome::Failed;
}

bool SyncService::syncedKeyChangedSince(quint64 revision) const
{
    const QStringList changed = m_store.keysChangedSince(revision);
    return std::any_of(changed.cbegin(), changed.cend(), [](const QString &key) {
        return !BackupService::isDeviceKey(key) && !BackupService::isKeptOffSync(key);
    });
}

QCoro::Task<SyncService::Collected> SyncService::collectNow(qint64 updatedAt)
{
    QPointer<SyncService> self(this);
    const PreferenceStore *store = &m_store;
    const quint64 revision = m_store.revision();
    auto collect = [store, updatedAt] { return collectForSync(store, updatedAt); };
    Collected local = co_await onWorker(std::move(collect));
    if (self && !syncedKeyChangedSince(revision))
        rememberHash(revision, local.hash);
    co_return local;
}

QCoro::Task<QString> SyncService::hashNow()
{
    QPointer<SyncService> self(this);
    const PreferenceStore *store = &m_store;
    const quint64 revision = m_store.revision();
    auto hash = [store] { return BackupService::syncHash(*store); };
    const QString local = co_await onWorker(std::move(hash));
    if (self && !syncedKeyChangedSince(revision))
        rememberHash(revision, local);
    co_return local;
}

void SyncService::rememberHash(quint64 revision, const QString &hash)
{
    m_knownHash = KnownHash{revision, hash};
}

std::optional<QString> SyncService::knownHash() const
{
    if (m_knownHash && !syncedKeyChangedSince(m_knownHash->revision))
        return m_knownHash->hash;
    return std::nullopt;
}

// The snapshot's hash is known without reading the store while no synced key changed since a cycle
// last made it; after a change the push starts its cycle at once (the cycle hashes on a worker, and a
// change undone meanwhile costs it one question to the server), so that the sync button pressed
// meanwhile joins the push's cycle.
QCoro::Task<> SyncService::pushQuiet()
{
    ++m_quietPushes;
    if (!m_auth || !m_auth->hasToken())
        co_return;
    const qint64 now = Clock::nowMs();
    if (now - m_store.getInt(lastBackgroundAtKey).value_or(0) < quietPushIntervalMs)
        co_return;
    if (const std::optional<QString> hash = knownHash(); hash && hash == m_store.getString(lastSnapshotHashKey))
        co_return;
    m_store.setInt(lastBackgroundAtKey, now);
    co_await runSync(false);
}

const QStringList &SyncService::agreementKeys()
{
    static const QStringList keys = {lastUpdatedAtKey, lastRemoteUpdatedAtKey, lastSnapshotHashKey, accountKey};
    return keys;
}

QCoro::Task<bool> SyncService::addDeviceDataToAccount()
{
    if (!m_accountQuestion)
        co_return false;
    for (const QString &key : agreementKeys())
        m_store.remove(key);
    m_accountQuestion = false;
    emit changed();
    co_return co_await runSync(true);
}

QCoro::Task<bool> SyncService::keepDeviceDataApart()
{
    if (!m_accountQuestion)
        co_return false;
    QPointer<SyncService> self(this);
    QString path;
    QString failure;
    // The backup must hold every synced key that is then removed: one changed while it was written is
    // written again.
    for (;;) {
        const quint64 revision = m_store.revision();
        try {
            path = co_await BackupService::exportInBackground(m_store);
        } catch (const AppError &e) {
            failure = AppMessages::instance().failureText(e);
        }
        if (!self)
            co_return false;
        if (!failure.isEmpty() || !syncedKeyChangedSince(revision))
            break;
        QFile::remove(path);
    }
    if (!failure.isEmpty()) {
        debugLog(QStringLiteral("Keeping the other account's data apart failed: ") + failure);
        UserNotices::post({QStringLiteral("sync_account_keep_failed"), {{QStringLiteral("reason"), failure}}});
        co_return false;
    }
    UserNotices::post({QStringLiteral("sync_account_kept_apart"), {{QStringLiteral("path"), QDir::toNativeSeparators(path)}}});
    PreferenceStore::Batch removal;
    for (const QString &key : m_store.keys())
        if (!BackupService::isDeviceKey(key) && !BackupService::isKeptOffSync(key))
            removal.remove(key);
    for (const QString &key : agreementKeys())
        removal.remove(key);
    m_store.apply(std::move(removal));
    co_await dataApplied();
    if (!self)
        co_return false;
    m_accountQuestion = false;
    emit changed();
    co_return co_await runSync(true);
}

void SyncService::answerAccountQuestion(bool addToAccount)
{
    if (addToAccount)
        addDeviceDataToAccount(); // not waited for
    else
        keepDeviceDataApart();
}
