/*
 * Fetches named data files from the release server into the app support folder and keeps at most
 * one registered transfer per file name, shared by whoever asks meanwhile. A request enters
 * through startManagedDownload, which registers an ActiveDownload in a map and starts runDownload;
 * that drives the retry loop, and each attempt streams to a ".part" file, judges the content and
 * only then renames it. Progress travels through the entry's DownloadStream, the result or failure
 * through its shared future. ETag and Last-Modified values saved with a copy let hasRemoteUpdate
 * decide later whether the server holds another one. The map and the timing values are
 * function-local statics without a lock, so calls must come from one thread.
 */
#include "services/DownloadService.h"

#include "config/ServerAddresses.h"
#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/PreferenceStore.h"
#include "platform/SafeFiles.h"
#include "services/FetchVerses.h"
#include "services/VersionService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QRegularExpression>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <filesystem>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Records that arrive after close() are dropped, so a listener never sees progress following the
// closed signal.
void DownloadStream::publish(const DownloadProgress &record)
{
    if (!m_closed)
        emit progress(record);
}

void DownloadStream::close()
{
    if (m_closed)
        return;
    // The flag is set before the signal goes out, so a slot that calls close() or publish() in
    // turn finds the stream already closed and nothing is emitted twice.
    m_closed = true;
    emit closed();
}

namespace {

const QString emDash = QStringLiteral(" \u2014 ");

// The defaults for real use; setTimingForTests overwrites the shared instance and resetForTests
// restores it.
struct DownloadTiming
{
    milliseconds retryUnit{2000};
    milliseconds inactivity{30000};
};

DownloadTiming &downloadTiming()
{
    static DownloadTiming value;
    return value;
}

// One running managed download.
struct ActiveDownload
{
    DownloadStream *stream = new DownloadStream; // deleted once the download has ended
    DownloadProgress progress;                   // the last record published
    // Settled by runDownload as its last act, with either the path or the exception of the last
    // attempt.
    QPromise<QString> promise;
    QFuture<QString> future;                     // shared by every caller
    // Its flag is the download's "cancelled"; every attempt's transfer ends when it fires.
    std::shared_ptr<HttpCancel> cancel = std::make_shared<HttpCancel>();
    bool replacing = false; // a copy on the device is replaced, not kept
};

// An entry means that a download of that name is running; runDownload takes it out at the end. The
// key is the local file name, not the name on the server.
QHash<QString, std::shared_ptr<ActiveDownload>> &activeDownloads()
{
    static QHash<QString, std::shared_ptr<ActiveDownload>> map;
    return map;
}

// A failure that another attempt would only repeat.
class NotRetried : public AppError
{
public:
    using AppError::AppError;
};

// Builds the text for a reply with an unwanted status: a prefix of "Download failed for ", the
// file "amp.json" and status 404 give "Download failed for amp.json — HTTP 404".
AppError httpStatusFailure(const QString &what, const QString &fileName, int status)
{
    return AppError(what + fileName + emDash + QStringLiteral("HTTP ") + QString::number(status));
}

// The address of the file, checked before anything is sent.
QUrl checkedRemoteUrl(const QString &fileName)
{
    // The name is tested first because it becomes part of both the address and the local path.
    if (!DownloadService::isValidFileName(fileName))
        throw AppError(QStringLiteral("Invalid data file name: ") + fileName);
    const QUrl url = DownloadService::remoteUrl(fileName);
    if (!HttpClient::isSafeAddress(url))
        throw AppError(QStringLiteral("Download address refused for ") + fileName + emDash
                       + HttpClient::describeUrl(url));
    return url;
}

// Whether the file is the text of a version of the manifest.
bool isVersionText(const QString &fileName)
{
    // The comparison is exact and case-sensitive, against the file field of each available
    // version.
    const QList<BibleVersion> versions = VersionService::getAvailableVersions();
    return std::any_of(versions.begin(), versions.end(),
                       [&fileName](const BibleVersion &version) { return version.file == fileName; });
}

// What is wrong with a finished transfer's file, judged by the kind its name gives; nothing when it
// is fit to keep. Runs on a background worker: a version text is read as the loader reads it, any
// other JSON file is parsed whole.
std::optional<QString> contentProblem(const QString &path, const QString &suffix, bool versionText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: ") + file.errorString();
    const qint64 size = file.size();
    // Tested before the kinds, because a file whose suffix has no rule below is accepted on this
    // test alone, and because an empty file leaves nothing to map.
    if (size == 0)
        return QStringLiteral("the body is empty");
    // Decided before the suffix, so a version text named "*.json" gets the stricter reading and
    // not just the syntax check.
    if (versionText)
        return FetchVerses::versionFileProblem(path);
    if (suffix == QLatin1String("sqlite")) {
        // The explicit length of 16 keeps the terminating zero byte, which belongs to the SQLite
        // header; a length taken from the string itself would stop at 15.
        static const QByteArray header("SQLite format 3\0", 16);
        if (file.read(header.size()) != header)
            return QStringLiteral("not an SQLite database");
    } else if (suffix == QLatin1String("png")) {
        static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        if (file.read(signature.size()) != signature)
            return QStringLiteral("not a PNG image");
    } else if (suffix == QLatin1String("json")) {
        bool valid = false;
        // Mapping spares a copy of a file that may be hundreds of megabytes; where the system
        // refuses the mapping, the file is read into memory instead.
        if (const uchar *data = file.map(0, size)) {
            const char *begin = reinterpret_cast<const char *>(data);
            valid = Json::isValid(begin, begin + size);
        } else {
            const QByteArray bytes = file.readAll();
            valid = Json::isValid(bytes.constBegin(), bytes.constEnd());
        }
        if (!valid)
            return QStringLiteral("not valid JSON");
    }
    return std::nullopt;
}

// Moves the checked partial file to its final name, replacing what may be there.
bool moveIntoPlace(const QString &from, const QString &to)
{
    // With an error_code the rename reports failure through the return value and does not throw.
    // std::filesystem::rename replaces an existing file, which QFile::rename refuses to do, and
    // the UTF-16 path keeps non-ASCII folder names intact.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

// Stores the validators of the downloaded copy; a header that is absent or empty leaves the stored
// value as it was.
void markRemoteMetadata(const QString &fileName, const HttpResponse &response)
{
    // Latin-1 maps each header byte to one character, so the stored text compares equal to what
    // remoteMetadata later decodes in the same way.
    PreferenceStore &store = PreferenceStore::instance();
    const QString etag = QString::fromLatin1(response.header("ETag").trimmed());
    const QString modified = QString::fromLatin1(response.header("Last-Modified").trimmed());
    if (!etag.isEmpty())
        store.setString(DownloadService::etagKey(fileName), etag);
    if (!modified.isEmpty())
        store.setString(DownloadService::modifiedKey(fileName), modified);
}

// One attempt from nothing: the transfer into "<file>.part", the checks, the rename.
QCoro::Task<QString> ensureFileSingleAttempt(QString fileName, std::shared_ptr<ActiveDownload> active)
{
    const QString path = DownloadService::localPath(fileName);
    // A plain download is satisfied by any copy already present. A replacing one goes on, and the
    // old copy stays usable until the rename, so a failed replacement loses nothing.
    if (!active->replacing && QFileInfo::exists(path))
        co_return path;
    const QString partPath = path + QStringLiteral(".part");
    // A leftover from an interrupted run is thrown away; attempts do not resume.
    QFile::remove(partPath);

    // Looked up here so that the worker's lambda carries a plain bool and need not consult the
    // version list itself.
    const bool versionText = isVersionText(fileName);
    HttpOptions options;
    options.inactivityTimeout = DownloadService::inactivityTimeout();
    // Applies the same address test to redirect targets as checkedRemoteUrl applies to the first
    // address.
    options.allowRedirect = &HttpClient::isSafeAddress;
    options.cancel = active->cancel;
    options.maxBodyBytes = DownloadService::maxFileBytes(fileName);
    // The record is stored before it is published, so currentProgress agrees with what listeners
    // have just been told. Capturing the shared pointer keeps the entry alive as long as the
    // callback exists.
    options.onProgress = [active](qint64 received, qint64 total) {
        DownloadProgress record;
        record.received = received;
        record.total = total;
        active->progress = record;
        active->stream->publish(record);
    };
    const HttpResponse response = co_await HttpClient::download(checkedRemoteUrl(fileName), partPath, options);

    // Removes the partial file while building the error, so the throw statements that use it leave
    // nothing behind.
    auto failure = [&partPath](const QString &message) {
        QFile::remove(partPath);
        return AppError(message);
    };
    // Comes before the other outcomes, so that a cancelled transfer is reported as cancelled and
    // not as incomplete or as a connection failure.
    if (active->cancel->isCancelled() || response.error == HttpError::Cancelled)
        throw failure(QStringLiteral("Download cancelled for ") + fileName);
    if (response.error == HttpError::TooLarge) {
        // The size limit would be hit again on a second try, hence NotRetried. The division turns
        // the limit back into megabytes: 134217728 bytes reads as 128 MB.
        QFile::remove(partPath);
        throw NotRetried(QStringLiteral("Download refused for %1%2larger than %3 MB")
                             .arg(fileName, emDash)
                             .arg(options.maxBodyBytes / (1024 * 1024)));
    }
    const qint64 received = response.bytesWritten;
    const qint64 declared = response.declaredLength();
    // Only a normal end or a lost connection is reported as a short body; a timeout, for example,
    // keeps its own error text further down. With 1000 bytes declared and 600 written the message
    // says "got 600 of 1000 bytes". A negative declared length means there is nothing to compare
    // with.
    const bool endedEarly = response.error == HttpError::None || response.error == HttpError::Connection;
    if (response.status == 200 && declared >= 0 && received != declared && endedEarly)
        throw failure(QStringLiteral("Download incomplete for %1%2got %3 of %4 bytes")
                          .arg(fileName, emDash).arg(received).arg(declared));
    // Only status 200 stands for a whole file. Another status is refused even when the client
    // regards the reply as ok, as with a 206 that carries just a part.
    if (response.error == HttpError::HttpStatus || (response.ok() && response.status != 200)) {
        QFile::remove(partPath);
        throw httpStatusFailure(QStringLiteral("Download failed for "), fileName, response.status);
    }
    // A local write failure gets its own type: downloadWithRetries does not repeat it, and
    // runDownload sets notSaved in the last record.
    if (response.error == HttpError::WriteFailure) {
        QFile::remove(partPath);
        throw DownloadNotSaved(response.errorText);
    }
    if (!response.ok())
        throw failure(response.errorText);

    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // Named, not a temporary: g++ 12 destroys a lambda temporary handed to a coroutine twice.
    auto checkContent = [partPath, suffix, versionText] { return contentProblem(partPath, suffix, versionText); };
    // The content is judged while the file still bears its ".part" name, so a body that fails the
    // check never appears under the final name. The worker's QFile is closed when contentProblem
    // returns, before the rename needs the file.
    const std::optional<QString> problem = co_await BackgroundWorker::run(std::move(checkContent));
    if (problem)
        throw failure(QStringLiteral("Download invalid for ") + fileName + emDash + *problem);
    if (!moveIntoPlace(partPath, path))
        throw failure(QStringLiteral("Download could not be saved for ") + fileName);
    // Stored only after the rename, so the saved validators never describe a copy that was not put
    // in place.
    markRemoteMetadata(fileName, response);
    if (active->replacing) {
        // The update answer was about the copy just replaced.
        PreferenceStore &store = PreferenceStore::instance();
        // Without these two removals hasRemoteUpdate could go on answering "update available" from
        // its cache until the check interval had run out.
        store.remove(DownloadService::checkedAtKey(fileName));
        store.remove(DownloadService::cachedUpdateKey(fileName));
    }
    co_return path;
}

// Waits, unless the download is cancelled meanwhile.
QCoro::Task<> pauseUnlessCancelled(milliseconds delay, std::shared_ptr<HttpCancel> cancel)
{
    // The flag is tested first because the signal may already have fired, and waiting for it then
    // would last the whole delay. Otherwise the wait ends with the signal or the delay, whichever
    // comes first.
    if (!cancel->isCancelled())
        co_await qCoro(cancel.get(), &HttpCancel::cancelled, delay);
}

// Up to three attempts, the second after 2 s and the third after 4 s; none after a cancel.
QCoro::Task<QString> downloadWithRetries(QString fileName, std::shared_ptr<ActiveDownload> active)
{
    // Skipped when a plain download will find its file on the device, since no address is needed
    // then. An invalid name counts as not downloaded and so is refused here.
    if (active->replacing || !DownloadService::isDownloaded(fileName))
        checkedRemoteUrl(fileName); // a bad name or address is not worth retrying
    constexpr int attempts = 3;
    // The loop has no condition of its own: it ends by returning the path or by rethrowing below.
    for (int attempt = 1;; ++attempt) {
        // The exception is carried out of the handlers because co_await is not allowed inside a
        // catch block, and the pause before the next attempt needs one.
        std::exception_ptr failure;
        QString message;
        bool worthRetrying = true;
        try {
            co_return co_await ensureFileSingleAttempt(fileName, active);
        } catch (const NotRetried &) {
            failure = std::current_exception();
            worthRetrying = false;
        } catch (const DownloadNotSaved &) {
            failure = std::current_exception();
            worthRetrying = false;
        } catch (const std::exception &e) {
            failure = std::current_exception();
            message = errorText(e);
        }
        // The original exception is rethrown with its type intact, which runDownload relies on to
        // recognise DownloadNotSaved.
        if (!worthRetrying || active->cancel->isCancelled() || attempt == attempts)
            std::rethrow_exception(failure);
        const milliseconds delay = DownloadService::retryDelay(attempt);
        debugLog(QStringLiteral("Download attempt %1 of %2 failed: %3; retrying in %4 ms")
                     .arg(attempt).arg(fileName, message).arg(delay.count()));
        // A cancel during the pause leads straight into the next attempt, whose check after the
        // transfer raises the "cancelled" error.
        co_await pauseUnlessCancelled(delay, active->cancel);
    }
}

// The body of a managed download: the attempts, the last record, the end of the stream, the removal
// from the map, and only then the shared future.
QCoro::Task<> runDownload(QString fileName, std::shared_ptr<ActiveDownload> active)
{
    // The caller subscribes before the first record, even when the file is already there.
    co_await QCoro::sleepFor(0ms);
    std::optional<QString> path;
    std::exception_ptr failure;
    QString message;
    bool notSaved = false;
    // Nothing awaits this coroutine, so every exception is caught here and handed on through the
    // promise; otherwise callers would wait on a future that never finishes.
    try {
        path = co_await downloadWithRetries(fileName, active);
    } catch (const DownloadNotSaved &e) {
        failure = std::current_exception();
        message = errorText(e);
        notSaved = true;
    } catch (const std::exception &e) {
        failure = std::current_exception();
        message = errorText(e);
    } catch (...) {
        failure = std::current_exception();
        message = QStringLiteral("Download failed for ") + fileName;
    }

    // The final record keeps the last byte counts, so a listener can still show how far a failed
    // download came.
    DownloadProgress last;
    last.received = active->progress.received;
    last.total = active->progress.total;
    if (path) {
        last.done = true;
        last.path = path;
    } else {
        last.error = message;
        last.notSaved = notSaved;
        debugLog(QStringLiteral("Download of %1 failed: %2").arg(fileName, message));
    }
    // Stored before publishing, so a slot that asks currentProgress during the signal gets the
    // final record.
    active->progress = last;
    active->stream->publish(last);
    active->stream->close();
    auto &map = activeDownloads();
    // After resetForTests a newer download may be registered under the same name; comparing the
    // entries keeps this one from removing it.
    if (map.value(fileName) == active)
        map.remove(fileName);
    // Deletion waits for the event loop, because a slot of the stream may still be on the call
    // stack.
    active->stream->deleteLater();
    // The future is settled after the entry has left the map, so a caller that reacts by starting
    // the file again gets a new download and not this finished one.
    if (path)
        active->promise.addResult(*path);
    else
        active->promise.setException(failure);
    active->promise.finish();
}

} // namespace

// Does not test the name; callers in this class first go through isValidFileName, isDownloaded or
// checkedRemoteUrl, so that the path stays inside the folder.
QString DownloadService::localPath(const QString &fileName)
{
    return QDir(Folders::appSupport()).filePath(fileName);
}

bool DownloadService::isDownloaded(const QString &fileName)
{
    return isValidFileName(fileName) && QFileInfo::exists(localPath(fileName));
}

QCoro::Task<QString> DownloadService::ensureFile(QString fileName, ProgressCallback onProgress)
{
    // Also taken while a replacing download runs, because the old copy remains in place until the
    // rename.
    if (isDownloaded(fileName))
        co_return localPath(fileName);
    QFuture<QString> future = startDownload(fileName);
    // It lives in the coroutine's frame, so its destruction breaks the connection when the call
    // ends, by result or by exception, while the shared download may go on for others.
    QObject receiver; // the forwarding ends with this call
    // The stream can be found here because runDownload suspends once before doing any work, so
    // even a download that ends at once is still in the map.
    if (DownloadStream *stream = progressStream(fileName); stream && onProgress) {
        QObject::connect(stream, &DownloadStream::progress, &receiver, [onProgress](const DownloadProgress &record) {
            // The closing record is held back: success and failure reach this caller through the
            // future.
            if (!record.done && !record.failed())
                onProgress(record.received, record.total);
        });
    }
    co_return co_await future;
}

QFuture<QString> DownloadService::startDownload(const QString &fileName)
{
    return startManagedDownload(fileName, false);
}

QFuture<QString> DownloadService::startReplacingDownload(const QString &fileName)
{
    return startManagedDownload(fileName, true);
}

// Joins a download already running under this name. The replacing flag counts only for the call
// that starts one; a later caller gets the running download as it was begun.
QFuture<QString> DownloadService::startManagedDownload(const QString &fileName, bool replacing)
{
    auto &map = activeDownloads();
    if (const auto running = map.value(fileName))
        return running->future;
    auto active = std::make_shared<ActiveDownload>();
    active->replacing = replacing;
    active->promise.start();
    active->future = active->promise.future();
    // Registered before the coroutine starts, since runDownload runs up to its first suspension
    // inside the call. The coroutine holds its own reference, so the entry outlives its removal
    // from the map.
    map.insert(fileName, active);
    [[maybe_unused]] auto running = runDownload(fileName, active); // goes on by itself
    return active->future;
}

// The stream remains owned by the download and is deleted soon after its end, so callers must not
// delete it or keep the raw pointer past closed(). Null when nothing is running for the name.
DownloadStream *DownloadService::progressStream(const QString &fileName)
{
    const auto running = activeDownloads().value(fileName);
    return running ? running->stream : nullptr;
}

// Gives an empty result once a download has ended, even a failed one; the final record is then to
// be had only from the stream's signal.
std::optional<DownloadProgress> DownloadService::currentProgress(const QString &fileName)
{
    const auto running = activeDownloads().value(fileName);
    if (!running)
        return std::nullopt;
    return running->progress;
}

// Only fires the token. The entry stays in the map until runDownload has wound down, so a start
// made in between joins the download being cancelled.
void DownloadService::cancelDownload(const QString &fileName)
{
    if (const auto running = activeDownloads().value(fileName))
        running->cancel->cancel();
}

void DownloadService::clearFile(const QString &fileName)
{
    // An invalid name could point outside the folder, so nothing is removed for it.
    if (!isValidFileName(fileName))
        return;
    SafeFiles::removePath(localPath(fileName)); // a folder or a link in the file's place goes too
    PreferenceStore &store = PreferenceStore::instance();
    // The stored values describe the copy just removed; left behind, they could be compared with
    // the server on behalf of a later copy.
    for (const QString &key : {revisionKey(fileName), etagKey(fileName), modifiedKey(fileName),
                               checkedAtKey(fileName), cachedUpdateKey(fileName)})
        store.remove(key);
}

// Asks for the headers alone, without the body, and throws when the address is refused, the
// request fails or the status lies outside 200 to 399.
QCoro::Task<RemoteAssetMetadata> DownloadService::remoteMetadata(QString fileName)
{
    HttpOptions options;
    options.timeout = metadataTimeout;
    options.allowRedirect = &HttpClient::isSafeAddress;
    const HttpResponse response = co_await HttpClient::headFollowingRedirects(checkedRemoteUrl(fileName), options);
    if (response.error == HttpError::HttpStatus || (response.ok() && (response.status < 200 || response.status > 399)))
        throw httpStatusFailure(QStringLiteral("Metadata check failed for "), fileName, response.status);
    if (!response.ok())
        throw AppError(response.errorText);
    // An empty header counts as absent, so hasRemoteUpdate can fall back from ETag to
    // Last-Modified.
    auto headerText = [&response](QByteArrayView name) -> std::optional<QString> {
        const QByteArray value = response.header(name).trimmed();
        if (value.isEmpty())
            return std::nullopt;
        return QString::fromLatin1(value);
    };
    co_return RemoteAssetMetadata{headerText("ETag"), headerText("Last-Modified")};
}

QCoro::Task<bool> DownloadService::hasRemoteUpdate(QString fileName)
{
    if (!isDownloaded(fileName))
        co_return false;
    const PreferenceStore &before = PreferenceStore::instance();
    // A file never checked reads as 0, which the test below treats as stale.
    const qint64 checkedAt = before.getInt(checkedAtKey(fileName)).value_or(0);
    const qint64 sinceCheck = Clock::nowMs() - checkedAt;
    // A check stamped in the future (the clock was set back) counts as stale.
    if (checkedAt > 0 && sinceCheck >= 0 && sinceCheck < updateCheckIntervalMs)
        co_return before.getBool(cachedUpdateKey(fileName)).value_or(false);

    // A failure here throws before anything is stored, so the next call asks the server again and
    // does not trust a stamp from a failed check.
    const RemoteAssetMetadata remote = co_await remoteMetadata(fileName);
    PreferenceStore &store = PreferenceStore::instance();
    // The ETag decides alone when the server sends one; Last-Modified is consulted only without
    // it. With neither, the answer is no update, and that answer is cached like the others.
    bool hasUpdate = false;
    if (remote.etag)
        hasUpdate = store.getString(etagKey(fileName)) != remote.etag;
    else if (remote.lastModified)
        hasUpdate = store.getString(modifiedKey(fileName)) != remote.lastModified;
    store.setInt(checkedAtKey(fileName), Clock::nowMs());
    store.setBool(cachedUpdateKey(fileName), hasUpdate);
    co_return hasUpdate;
}

// Maps a local name to the asset's name on the server: "amp.json" is requested as "Amplified.json"
// but saved and keyed as "amp.json". Names not in the table pass unchanged.
QString DownloadService::remoteFileName(const QString &fileName)
{
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("amp.json"), QStringLiteral("Amplified.json")},
        {QStringLiteral("ampc.json"), QStringLiteral("AmplifiedClassic.json")},
        {QStringLiteral("bsb.json"), QStringLiteral("Berean.json")},
        {QStringLiteral("tpt.json"), QStringLiteral("Passion.json")},
        {QStringLiteral("tyndale.json"), QStringLiteral("Tyndale1537.json")},
        {QStringLiteral("nkjv.json"), QStringLiteral("NKJ.json")},
    };
    return renamed.value(fileName, fileName);
}

QUrl DownloadService::remoteUrl(const QString &fileName)
{
    return QUrl(ServerAddresses::releaseAssetBase() + QStringLiteral("/releases/download/v1.0/")
                + remoteFileName(fileName));
}

// The limit at which a transfer is stopped, also quoted in the refusal message. Version texts are
// tested first, because their own limit must win over the general one for their suffix.
qint64 DownloadService::maxFileBytes(const QString &fileName)
{
    constexpr qint64 megabyte = 1024 * 1024;
    if (isVersionText(fileName))
        return FetchVerses::maxVersionFileBytes;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("sqlite"))
        return 128 * megabyte;
    if (suffix == QLatin1String("json"))
        return 256 * megabyte;
    if (suffix == QLatin1String("png"))
        return 32 * megabyte;
    return 64 * megabyte;
}

bool DownloadService::isValidFileName(const QString &fileName)
{
    // The first character may not be a dot, which rules out ".." and hidden files, and no
    // separator is allowed anywhere, so the name cannot leave its folder. An empty name fails too,
    // as one character is required.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return plain.match(fileName).hasMatch();
}

// Grows linearly with the attempt that has just failed: with the default unit, 1 gives 2000 ms and
// 2 gives 4000 ms.
milliseconds DownloadService::retryDelay(int attempt)
{
    return attempt * downloadTiming().retryUnit;
}

milliseconds DownloadService::inactivityTimeout()
{
    return downloadTiming().inactivity;
}

// These keys are built from the local file name, for example "downloaded_asset_etag_amp.json".
// Changing a prefix would cut existing copies off from their stored values.
QString DownloadService::etagKey(const QString &fileName) { return QStringLiteral("downloaded_asset_etag_") + fileName; }
QString DownloadService::modifiedKey(const QString &fileName) { return QStringLiteral("downloaded_asset_last_modified_") + fileName; }
QString DownloadService::checkedAtKey(const QString &fileName) { return QStringLiteral("downloaded_asset_checked_at_") + fileName; }
QString DownloadService::cachedUpdateKey(const QString &fileName) { return QStringLiteral("downloaded_asset_has_update_") + fileName; }
QString DownloadService::revisionKey(const QString &fileName) { return QStringLiteral("downloaded_asset_revision_") + fileName; }

void DownloadService::setTimingForTests(milliseconds retryUnit, milliseconds inactivity)
{
    // A fresh struct supplies the defaults, so passing zero or a negative duration puts that one
    // value back.
    const DownloadTiming defaults;
    downloadTiming().retryUnit = retryUnit.count() > 0 ? retryUnit : defaults.retryUnit;
    downloadTiming().inactivity = inactivity.count() > 0 ? inactivity : defaults.inactivity;
}

void DownloadService::resetForTests()
{
    downloadTiming() = DownloadTiming();
    // Downloads still running end by themselves; later calls start afresh.
    for (const auto &running : std::as_const(activeDownloads()))
        running->cancel->cancel();
    // Cancelled downloads still finish through their own references to their entries; emptying the
    // map only keeps later calls from joining them.
    activeDownloads().clear();
}
