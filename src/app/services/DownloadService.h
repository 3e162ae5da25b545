#pragma once
// The downloader of the large optional data files (Bible versions other than the built-in one, the
// study databases, the lexicon and commentary files, the portraits) from the release-asset host into
// the application-support folder.
//
// One managed download per file at a time, shared by every caller: a later startDownload or
// ensureFile of the same file joins the one in flight and sees the same progress records. A failed
// attempt is retried twice (after 2 s, then 4 s); a cancel stops the download without further
// attempts. The body streams into "<file>.part", which becomes the file only when it is complete and
// its content checked (not empty; the text of a version of the manifest loads as the reader loads
// it, any other ".json" file parses, a ".sqlite" file and a ".png" file start with their
// signatures). A file longer than the limit of its kind (maxFileBytes) is refused as soon as its
// length is known, without retries. A transfer that brings less than HttpClient::activeTransferBytes
// within the inactivity limit fails its attempt. Addresses are accepted only as https, or http to a
// loopback host, for the base and for every redirect target.
//
// All operations run on the application's thread.

#include "platform/AppError.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

// One moment of a managed download. The first record of every download is received 0, total -1;
// the last one is either done (with the path) or failed (with the error text).
// A download that failed because its file could not be written on this computer (a full disk): what
// a managed download's future throws then. Another attempt would fare no better.
class DownloadNotSaved : public AppError
{
public:
    using AppError::AppError;
};

struct DownloadProgress
{
    Q_GADGET
    QML_VALUE_TYPE(downloadProgress)
    Q_PROPERTY(qint64 received MEMBER received)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(bool failed READ failed)
    Q_PROPERTY(QString errorText READ errorText)
    Q_PROPERTY(QString path READ pathText)

public:
    qint64 received = 0;           // bytes of the current attempt
    qint64 total = -1;             // the length the server declared, -1 when none
    bool done = false;             // only in the last record of a successful download
    std::optional<QString> error;  // only in the last record of a failed download
    bool notSaved = false;         // it failed because the file could not be written here (a full disk)
    std::optional<QString> path;   // the finished file, only when done

    bool failed() const { return error.has_value(); }
    QString errorText() const { return error.value_or(QString()); }
    QString pathText() const { return path.value_or(QString()); }
    bool operator==(const DownloadProgress &) const = default;
};

// The progress records of one running managed download. Every listener connected to it sees the
// same records; it is closed (and deleted soon after) when the download has ended.
class DownloadStream : public QObject
{
    Q_OBJECT
public:
    bool isClosed() const { return m_closed; }

    // The service's side: a record for every listener (none once closed), and the end.
    void publish(const DownloadProgress &record);
    void close();

signals:
    void progress(const DownloadProgress &record);
    void closed();

private:
    bool m_closed = false;
};

// ETag and Last-Modified of a file on the release-asset host.
struct RemoteAssetMetadata
{
    std::optional<QString> etag;
    std::optional<QString> lastModified;
};

class DownloadService
{
public:
    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;

    // Where the file lives once downloaded: the application-support folder and the file name.
    static QString localPath(const QString &fileName);
    // Whether the file is there (its size is not looked at).
    static bool isDownloaded(const QString &fileName);
    // The local path of the file, downloaded first when it is absent. Joins the managed download of
    // the file when one runs (or starts one), so it is shared and can be cancelled. onProgress gets
    // received and total after every chunk. Fails with the last attempt's error.
    static QCoro::Task<QString> ensureFile(QString fileName, ProgressCallback onProgress = {});
    // Joins the running managed download of the file, or starts one. The future gives the path.
    static QFuture<QString> startDownload(const QString &fileName);
    // The same for a newer copy of a downloaded file: it is fetched even when the file is there, and
    // renamed over the old one only when complete and checked, with the validators of the new copy
    // and no update answer kept. On a failure or a cancel the old file stays as it was. Joins a
    // download of the file already running.
    static QFuture<QString> startReplacingDownload(const QString &fileName);
    // The running managed download's records, or null when none runs.
    static DownloadStream *progressStream(const QString &fileName);
    // The last record of the running managed download, or nothing.
    static std::optional<DownloadProgress> currentProgress(const QString &fileName);
    // Stops the running managed download (nothing when none runs): the transfer in flight ends at
    // once and no further attempt starts.
    static void cancelDownload(const QString &fileName);
    // Deletes the downloaded file and its bookkeeping keys. A partial file and a running download are
    // not touched.
    static void clearFile(const QString &fileName);
    // ETag and Last-Modified of the file on the host: a HEAD request (redirects followed, 8 s).
    static QCoro::Task<RemoteAssetMetadata> remoteMetadata(QString fileName);
    // Whether the host has another copy of a downloaded file than the one downloaded. Asks the host
    // at most once per file in 24 hours; in between the last answer is given.
    static QCoro::Task<bool> hasRemoteUpdate(QString fileName);

    // The address of the file on the host: the release-asset base, "/releases/download/v1.0/" and
    // the remote file name (which differs from the local one for six versions).
    static QString remoteFileName(const QString &fileName);
    static QUrl remoteUrl(const QString &fileName);
    // A plain file name: letters, digits, ".", "_" and "-", not starting with ".".
    static bool isValidFileName(const QString &fileName);
    // The longest file accepted, by kind: a version text as long as the loader reads, an SQLite
    // database 128 MB, another JSON file 256 MB, an image 32 MB, anything else 64 MB (several times
    // the largest file of each kind on the host).
    static qint64 maxFileBytes(const QString &fileName);

    // The pause before attempt + 1 after attempt failed (2 s, then 4 s).
    static std::chrono::milliseconds retryDelay(int attempt);
    // The longest wait for the next bytes of a transfer before its attempt fails.
    static std::chrono::milliseconds inactivityTimeout();
    static constexpr std::chrono::milliseconds metadataTimeout{8000};
    static constexpr qint64 updateCheckIntervalMs = 86'400'000;

    // Preference keys, each a prefix followed by the file name.
    static QString etagKey(const QString &fileName);
    static QString modifiedKey(const QString &fileName);
    static QString checkedAtKey(const QString &fileName);
    static QString cachedUpdateKey(const QString &fileName);
    static QString revisionKey(const QString &fileName);

    // Tests: shorter pauses and inactivity limit (zero restores the defaults).
    static void setTimingForTests(std::chrono::milliseconds retryUnit, std::chrono::milliseconds inactivity);
    static void resetForTests();

private:
    static QFuture<QString> startManagedDownload(const QString &fileName, bool replacing);
};
