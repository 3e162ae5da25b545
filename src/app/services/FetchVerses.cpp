/*
 * Turns a version id into its raw JSON text, and that text into verses. loadVersion and parseBook
 * take the text from loadRawJson, which fills a short-lived cache shared between threads under one
 * mutex; versionFileProblem goes straight to readVersionFile, so it judges the bytes on disk and
 * not a kept copy. Ids pass through versionFileName before they become a path. A file that fails
 * to load can be moved away by setAsideDamagedFile, which also drops its kept text.
 */
#include "services/FetchVerses.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/UserNotices.h"
#include "services/DownloadService.h"
#include "services/ProtectedBibleAsset.h"
#include "services/VersionText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {
// Keyed by the id exactly as the caller spelt it: "KJV" and "kjv" share one file but are two
// entries, so evictCache must get the spelling that loadRawJson got.
struct RawCache
{
    QMutex mutex;
    QHash<QString, QByteArray> texts; // version id -> raw JSON text
};

RawCache &cachedJson()
{
    static RawCache cache;
    return cache;
}

// (Re)starts the wait after which the kept texts are forgotten, on the application's thread.
void keepRawTextsAWhile()
{
    QCoreApplication *const app = QCoreApplication::instance();
    if (!app)
        return;
    // The timer belongs to the application's thread, so its start is posted there when the caller
    // runs on another; on that thread the call runs at once. Each start begins the wait afresh.
    QMetaObject::invokeMethod(app, [] {
        static QPointer<QTimer> timer;
        // The application owns the timer and deletes it; the QPointer then turns null, and a later
        // application gets a new timer.
        if (!timer) {
            timer = new QTimer(QCoreApplication::instance());
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, [] {
                RawCache &cache = cachedJson();
                QMutexLocker lock(&cache.mutex);
                cache.texts.clear();
            });
        }
        timer->start(FetchVerses::rawTextKeepTime);
    });
}
} // namespace

bool FetchVerses::isBuiltIn(const QString &versionId)
{
    return versionId.compare(QLatin1String("AMH"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> FetchVerses::versionFileName(const QString &versionId)
{
    // An empty id, or one with a dot or slash such as "../kjv", gives no name, so the path cannot
    // leave the folder.
    static const QRegularExpression safeId(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!safeId.match(versionId).hasMatch())
        return std::nullopt;
    return versionId.toLower() + QStringLiteral(".json");
}

std::optional<QString> FetchVerses::versionFilePath(const QString &versionId)
{
    const std::optional<QString> name = versionFileName(versionId);
    if (!name)
        return std::nullopt;
    return DownloadService::localPath(*name);
}

QByteArray FetchVerses::readVersionFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Checked before the reserve below, so that an oversized file costs no memory.
    if (file.size() > maxVersionFileBytes)
        throw AppError(QStringLiteral("Bible version file is larger than %1 MB: %2")
                           .arg(maxVersionFileBytes / (1024 * 1024))
                           .arg(path));
    // Read with room to spare, so that the parses read the text where it lies.
    QByteArray text;
    text.reserve(file.size() + VersionText::parsePadding);
    text.resize(file.size());
    // read gives -1 on failure, which becomes length 0, and a short read cuts the text to what
    // came: 1000 bytes expected and 990 read leave 990, with no unfilled tail.
    text.resize(qMax<qint64>(0, file.read(text.data(), text.size())));
    text.append(file.readAll()); // grown since its size was taken
    // readAll does not tell a failure from the end of the file, so the file's error state is
    // asked.
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (!VersionText::isValidUtf8(text))
        throw AppError(QStringLiteral("Bible version file is not valid UTF-8: ") + path);
    return text;
}

QByteArray FetchVerses::loadRawJson(const QString &versionId)
{
    RawCache &cache = cachedJson();
    // Held through the read: readers that come together (a load and the book list) share one read.
    QMutexLocker lock(&cache.mutex);
    // Called with the mutex held: it may start the timer at once but does not take the lock
    // itself; only the later timeout does. A hit restarts the wait too.
    keepRawTextsAWhile();
    const auto hit = cache.texts.constFind(versionId);
    if (hit != cache.texts.constEnd())
        return *hit;
    QByteArray text;
    if (isBuiltIn(versionId)) {
        text = ProtectedBibleAsset::loadBundledJson(versionId);
    } else {
        const std::optional<QString> path = versionFilePath(versionId);
        if (!path)
            throw AppError(QStringLiteral("Invalid version id: ") + versionId);
        if (!QFile::exists(*path))
            throw AppError(QStringLiteral("Bible version not downloaded: ") + versionId);
        text = readVersionFile(*path);
    }
    if (text.isEmpty())
        throw AppError(QStringLiteral("Bible version file is empty: assets/") + versionId.toLower()
                       + QStringLiteral(".json"));
    // Reached only by a text that was read and is not empty, so a failure is never kept and the
    // next call tries again.
    cache.texts.insert(versionId, text);
    return text;
}

VersionVerses FetchVerses::loadVersion(const QString &versionId)
{
    std::optional<VersionVerses> version = VersionText::parseVersionWithChapters(loadRawJson(versionId));
    if (!version)
        throw AppError(QStringLiteral("Unsupported JSON format for version: ") + versionId);
    if (version->verses.isEmpty())
        throw AppError(QStringLiteral("Failed to parse nested format for version: ") + versionId);
    return std::move(*version);
}

std::optional<QString> FetchVerses::versionFileProblem(const QString &path)
{
    try {
        const std::optional<QList<Verse>> verses = VersionText::parseVersion(readVersionFile(path));
        if (!verses)
            return QStringLiteral("not a Bible version text");
        if (verses->isEmpty())
            return QStringLiteral("no verses in the Bible version text");
    } catch (const VersionText::InvalidJson &) {
        return QStringLiteral("not valid JSON");
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return std::nullopt;
}

void FetchVerses::setAsideDamagedFile(const QString &versionId, const QString &reason)
{
    if (isBuiltIn(versionId))
        return;
    const std::optional<QString> name = versionFileName(versionId);
    const std::optional<QString> path = versionFilePath(versionId);
    if (!name || !path || !QFileInfo::exists(*path))
        return;
    // Without this a load within the keep time would still answer with the damaged text.
    evictCache(versionId);
    const QString backup = Folders::freeBackupPath(*path);
    // QDir::rename moves a folder standing under the file's name as well.
    if (!QDir().rename(*path, backup)) {
        debugLog(QStringLiteral("Could not set the damaged version file %1 aside (%2)").arg(*path, reason));
        return;
    }
    debugLog(QStringLiteral("Version file %1 failed to load (%2); kept as %3").arg(*path, reason, backup));
    // Must follow the rename: clearFile also deletes the file under this name, which would destroy
    // the damaged copy before it was kept.
    DownloadService::clearFile(*name); // the bookkeeping of the copy set aside
    UserNotices::post({QStringLiteral("version_set_aside"),
                       {{QStringLiteral("version"), versionId}, {QStringLiteral("path"), QDir::toNativeSeparators(backup)}}});
}

void FetchVerses::evictCache(const QString &versionId)
{
    RawCache &cache = cachedJson();
    QMutexLocker lock(&cache.mutex);
    cache.texts.remove(versionId);
}

bool FetchVerses::isRawTextKept(const QString &versionId)
{
    RawCache &cache = cachedJson();
    QMutexLocker lock(&cache.mutex);
    return cache.texts.contains(versionId);
}

bool FetchVerses::isVersionReady(const QString &versionId)
{
    if (isBuiltIn(versionId))
        return true;
    // An id that is no file name gives no path and counts as not ready.
    const std::optional<QString> path = versionFilePath(versionId);
    return path && QFile::exists(*path);
}

QList<Verse> FetchVerses::parseVerseIsolate(const ParseParams &params)
{
    return VersionText::parseBook(params.json, params.book);
}

namespace {
// Builds the worker's task outside the coroutine, from a named ParseParams (see parseBooksOnWorker in
// FetchBooks.cpp: g++ 12 destroys lambda and braced temporaries of a co_await operand twice).
QCoro::Task<QList<Verse>> parseBookOnWorker(ParseParams params)
{
    return BackgroundWorker::run([params] { return FetchVerses::parseVerseIsolate(params); });
}
} // namespace

QCoro::Task<QList<Verse>> FetchVerses::parseBook(QString versionId, QString bookName)
{
    // Runs on the calling thread, file read included; only the parse goes to the worker. A failure
    // here is thrown again to whoever awaits the task.
    const ParseParams params{loadRawJson(versionId), bookName};
    co_return co_await parseBookOnWorker(params);
}

void FetchVerses::resetForTests()
{
    RawCache &cache = cachedJson();
    QMutexLocker lock(&cache.mutex);
    cache.texts.clear();
}
