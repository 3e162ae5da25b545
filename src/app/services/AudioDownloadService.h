#pragma once
// Recorded chapters kept on the device for listening without a connection: whole books of one audio
// source, downloaded one chapter after the other into "<application support>/audio/<source>/", one
// file per chapter ("GEN_001.mp3"). A chapter file counts when it exists and is not empty.
//
// The holder knows which books are downloading (with their progress), which are complete and which
// were looked for on disk; nothing of it is stored, it is found again on disk during each run. Every
// change emits changed(). One download per book at a time; several books may download at once.
//
// A chapter is fetched into "<file>.part" and renamed only when the reply was 200, as long as the
// server declared, longer than 1000 bytes, at most maxChapterBytes and MPEG audio from its start, so a
// cut transfer, an error page or noise never leaves a file that counts as complete. Addresses and
// redirect targets must be https, or http to a loopback host. A transfer that brings less than
// HttpClient::activeTransferBytes within audioNoDataLimit() fails. A chapter that cannot be fetched
// ends the book's download quietly, keeping the chapters already on disk.
//
// All operations run on the application's thread.

#include "platform/ProvidedInstance.h"
#include "services/AudioSources.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct BookDownloadProgress
{
    int total = 0;      // the book's chapter count
    int completed = 0;  // chapters on disk so far
    bool cancelled = false;

    bool operator==(const BookDownloadProgress &) const = default;
};

class AudioDownloadService : public QObject
{
    Q_OBJECT

public:
    // Several times the longest recorded chapter.
    static constexpr qint64 maxChapterBytes = 64LL * 1024 * 1024;

    explicit AudioDownloadService(QObject *parent = nullptr);

    // The downloaded file of a chapter, when complete.
    static std::optional<QString> localFileIfPresent(AudioVersion version, const QString &bookName,
                                                     const QString &language, int chapter);
    // "<application support>/audio/<source>/<book code>_<chapter as three digits>.mp3"
    static QString chapterPath(AudioVersion version, const QString &bookCode, int chapter);
    static QString versionDir(AudioVersion version);

    bool isDownloadedCached(AudioVersion version, int canonicalIndex) const;
    bool isDownloading(AudioVersion version, int canonicalIndex) const;
    std::optional<BookDownloadProgress> progress(AudioVersion version, int canonicalIndex) const;
    // Looks on disk once per book and run (not while it downloads); a complete book is then known.
    void ensureChecked(AudioVersion version, int canonicalIndex);
    // Downloads the chapters that are not on disk yet, in order; completes when the download ended.
    // Throws when the audio folder cannot be made.
    QCoro::Task<> downloadBook(AudioVersion version, QString bookName, QString language);
    // Deletes the book's chapter files; a running download goes on.
    void deleteBook(AudioVersion version, int canonicalIndex);
    // The running download stops before its next chapter.
    void cancel(AudioVersion version, int canonicalIndex);

    // "<source>-<canonical index>"
    static QString bookKey(AudioVersion version, int canonicalIndex);

signals:
    void changed();

private:
    // Fetches one chapter from its address, else its fallback; false when neither gives it.
    static QCoro::Task<bool> downloadChapter(AudioVersion version, QString bookName, QString language, int chapter,
                                             QString filePath);

    QHash<QString, BookDownloadProgress> m_progressByBook;
    QSet<QString> m_downloadedBooks;
    QSet<QString> m_checkedBooks;
};

// AudioDownloadService in QML: the singleton the start-up provides (ProvidedInstance<AudioDownloadService>::provide).
struct AudioDownloadServiceForQml
{
    Q_GADGET
    QML_FOREIGN(AudioDownloadService)
    QML_NAMED_ELEMENT(AudioDownloadService)
    QML_SINGLETON
public:
    static AudioDownloadService *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<AudioDownloadService>::forQml(); }
};
