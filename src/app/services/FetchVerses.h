#pragma once
// Raw version texts and the parse of one book on a background worker.
//
// The raw text of a version is read when asked for and kept (cachedJson) until evicted or until it has
// not been asked for in rawTextKeepTime (the readers of a start or a switch come together; a whole
// text kept for the odd later reader costs megabytes): the built-in "AMH" from its asset, every other
// version from "<id in lower case>.json" in the application-support folder. A version id becomes a
// file name only when it is made of letters, digits and "_".
//
// A downloaded version file that fails to load (unreadable, too large, not UTF-8, not JSON, not a
// version text) is moved aside, so that it counts as not downloaded and can be downloaded again; the
// user is told once.

#include "models/Verse.h"
#include "models/VersionVerses.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

// The message to the book parse on a background worker.
struct ParseParams
{
    QByteArray json;
    QString book;
};

class FetchVerses
{
public:
    // The raw JSON text of a version, from the cache, the built-in asset or the downloaded file.
    // Throws AppError: "Bible version not downloaded: <id>", "Bible version file is empty: …", an
    // invalid id, or the failure of the read or the restore.
    static QByteArray loadRawJson(const QString &versionId);
    static void evictCache(const QString &versionId);
    static constexpr std::chrono::milliseconds rawTextKeepTime{1000};
    // Whether the version's raw text is kept now (asking does not keep it longer).
    static bool isRawTextKept(const QString &versionId);
    // True for the built-in version; otherwise whether its file exists (it is not opened).
    static bool isVersionReady(const QString &versionId);
    // One book of the version's raw text, parsed on a background worker (MainProvider::fetchBook merges
    // it). Failures of the load and the parse reach the caller.
    static QCoro::Task<QList<Verse>> parseBook(QString versionId, QString bookName);
    // The book parse (runs on the worker): the book's verses with headings split off, sorted.
    static QList<Verse> parseVerseIsolate(const ParseParams &params);

    static bool isBuiltIn(const QString &versionId);
    // "kjv.json" for "KJV"; nothing for an id that is not letters, digits and "_".
    static std::optional<QString> versionFileName(const QString &versionId);
    // The file's path in the application-support folder, or nothing for an invalid id.
    static std::optional<QString> versionFilePath(const QString &versionId);
    // Far above any version text (the largest are a few MB); a larger file is refused unread.
    static constexpr qint64 maxVersionFileBytes = 64LL * 1024 * 1024;
    // Reads a version file whole and checks its size and that it is UTF-8; throws AppError.
    static QByteArray readVersionFile(const QString &path);
    // Every verse of the version, also by chapter, read and parsed on the calling thread (any thread).
    // Throws the failure of the read, "Unsupported JSON format for version: <id>" when the top level
    // is not an object, "Failed to parse nested format for version: <id>" when it holds no verse.
    static VersionVerses loadVersion(const QString &versionId);
    // What keeps the file from loading as a version text, by the loader's own reading; nothing when
    // it loads. The downloader checks a version file with it before keeping it.
    static std::optional<QString> versionFileProblem(const QString &path);
    // Moves the file of a downloaded version that failed to load aside as "<file>.bak" (".bak.N"
    // when taken), forgets its raw text and its download bookkeeping, and tells the user. Nothing for
    // the built-in version or when no file is there.
    static void setAsideDamagedFile(const QString &versionId, const QString &reason);

    static void resetForTests();
};
