#pragma once
// Raw version texts and the parse of one book on a background worker.
//
// The raw text of a version is read once per run and kept (cachedJson) until evicted: the built-in
// "AMH" from its asset, every other version from "<id in lower case>.json" in the application-support
// folder. A version id becomes a file name only when it is made of letters, digits and "_".

#include "models/Verse.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class MainProvider;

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
    // True for the built-in version; otherwise whether its file exists (it is not opened).
    static bool isVersionReady(const QString &versionId);
    // Parses one book on a background worker and merges it into the provider, unless that book of
    // that version is loaded already. Failures of the load and the parse reach the caller.
    static QCoro::Task<> fetchBook(QString bookName, MainProvider *provider, QString versionId);
    // The book parse (runs on the worker): the book's verses with headings split off, sorted.
    static QList<Verse> parseVerseIsolate(const ParseParams &params);

    static bool isBuiltIn(const QString &versionId);
    // "kjv.json" for "KJV"; nothing for an id that is not letters, digits and "_".
    static std::optional<QString> versionFileName(const QString &versionId);
    // The file's path in the application-support folder, or nothing for an invalid id.
    static std::optional<QString> versionFilePath(const QString &versionId);
    // Reads a version file whole and checks it is UTF-8; throws AppError.
    static QByteArray readVersionFile(const QString &path);

    static void resetForTests();
};
