/*
 * Downloads the chapters of an audio book one after another, and answers whether a book is on disk
 * or under way. downloadBook walks the chapters, skips those already present and leaves each
 * missing one to downloadChapter, which writes a partial file and renames it only after checking
 * it. Three collections share the key made by bookKey: books known to be complete, books already
 * looked up, and running downloads with their progress. ensureChecked fills the first from disk
 * for files left by earlier runs, and changed() tells views to ask again.
 */
#include "services/AudioDownloadService.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/SafeFiles.h"
#include "utils/BookNameMapping.h"
#include "utils/MpegAudio.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <filesystem>

namespace {
// A reply this short is an error page, not a recording.
constexpr qint64 shortestChapterBody = 1001;

// Whether the finished partial file holds a recording: long enough, and MPEG audio from its start.
bool isRecording(const QString &partPath)
{
    QFile file(partPath);
    // The tests run left to right, so the audio check sees only a file that opened and is long
    // enough: 1000 bytes are refused, 1001 go on to it.
    return file.open(QIODevice::ReadOnly) && file.size() >= shortestChapterBody && MpegAudio::startsWithAudio(file);
}

bool isCompleteChapterFile(const QString &path)
{
    const QFileInfo info(path);
    // Size above zero is enough because downloadChapter gives a file its final name only after
    // isRecording has accepted it.
    return info.isFile() && info.size() > 0;
}

// The paths of a book's chapter files, in chapter order; none for an index outside 0..65.
QStringList chapterPaths(AudioVersion version, int canonicalIndex)
{
    QStringList paths;
    const QString code = audioBookCode(canonicalIndex);
    const int count = bookChapterCount(canonicalIndex);
    for (int chapter = 1; chapter <= count; ++chapter)
        paths.append(AudioDownloadService::chapterPath(version, code, chapter));
    return paths;
}

// Whether every chapter file of a book is complete; false for a book without chapters.
bool isBookOnDisk(const QStringList &paths)
{
    // all_of is true for an empty list, so without this test an index with no chapters would count
    // as downloaded.
    if (paths.isEmpty())
        return false;
    return std::all_of(paths.cbegin(), paths.cend(), isCompleteChapterFile);
}

// Moves the finished partial file to its final name, replacing what may be there.
bool replaceWithPart(const QString &partPath, const QString &path)
{
    std::error_code error;
    // The overload with an error code reports failure by value instead of throwing, which lets
    // downloadChapter go on to its next address.
    std::filesystem::rename(std::filesystem::path(partPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    return !error;
}
} // namespace

AudioDownloadService::AudioDownloadService(QObject *parent) : QObject(parent) {}

QString AudioDownloadService::versionDir(AudioVersion version)
{
    return Folders::appSupport() + QStringLiteral("/audio/") + audioVersionName(version);
}

QString AudioDownloadService::chapterPath(AudioVersion version, const QString &bookCode, int chapter)
{
    // Chapter 7 becomes "<code>_007.mp3". Lookup, download and deletion all build the name here,
    // so a changed pattern would no longer find files already on disk.
    return versionDir(version) + QLatin1Char('/') + bookCode + QLatin1Char('_')
        + QStringLiteral("%1").arg(chapter, 3, 10, QLatin1Char('0')) + QStringLiteral(".mp3");
}

std::optional<QString> AudioDownloadService::localFileIfPresent(AudioVersion version, const QString &bookName,
                                                                const QString &language, int chapter)
{
    const int index = canonicalBookIndex(bookName, language);
    if (index < 0)
        return std::nullopt;
    const QString path = chapterPath(version, audioBookCode(index), chapter);
    // The disk is asked directly, not the set of downloaded books, so single chapters of a partly
    // downloaded book are found too.
    if (!isCompleteChapterFile(path))
        return std::nullopt;
    return path;
}

QString AudioDownloadService::bookKey(AudioVersion version, int canonicalIndex)
{
    return audioVersionName(version) + QLatin1Char('-') + QString::number(canonicalIndex);
}

bool AudioDownloadService::isDownloadedCached(AudioVersion version, int canonicalIndex) const
{
    // False can also mean that nobody has looked yet; ensureChecked or a finished download puts
    // the key in.
    return m_downloadedBooks.contains(bookKey(version, canonicalIndex));
}

bool AudioDownloadService::isDownloading(AudioVersion version, int canonicalIndex) const
{
    // An entry in the map is what marks a running download. A cancelled one still counts until
    // downloadBook removes its entry.
    return m_progressByBook.contains(bookKey(version, canonicalIndex));
}

std::optional<BookDownloadProgress> AudioDownloadService::progress(AudioVersion version, int canonicalIndex) const
{
    const auto found = m_progressByBook.constFind(bookKey(version, canonicalIndex));
    if (found == m_progressByBook.constEnd())
        return std::nullopt;
    return *found;
}

void AudioDownloadService::ensureChecked(AudioVersion version, int canonicalIndex)
{
    const QString key = bookKey(version, canonicalIndex);
    if (m_checkedBooks.contains(key) || m_progressByBook.contains(key))
        return;
    // Marked before the look starts, so a view that asks repeatedly causes one disk scan per book.
    // A running download is left alone, since it records its own result.
    m_checkedBooks.insert(key);
    // The answer comes from a worker, never inside the caller's own evaluation (a view's binding): a
    // look that ends before the worker is awaited would otherwise answer at once, so it is posted.
    auto lookOnDisk = [paths = chapterPaths(version, canonicalIndex)] { return isBookOnDisk(paths); };
    QPointer<AudioDownloadService> self(this);
    BackgroundWorker::run(std::move(lookOnDisk)).then([self, key](bool onDisk) {
        // A book that is not complete changes nothing, so no signal is sent.
        if (!self || !onDisk)
            return;
        QMetaObject::invokeMethod(
            self.get(),
            [self, key] {
                self->m_downloadedBooks.insert(key);
                emit self->changed();
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<> AudioDownloadService::downloadBook(AudioVersion version, QString bookName, QString language)
{
    const int index = canonicalBookIndex(bookName, language);
    if (index < 0)
        co_return;
    const QString key = bookKey(version, index);
    // One run per book: a second call while the entry exists returns at once and does not wait for
    // the first.
    if (m_progressByBook.contains(key))
        co_return;
    const int total = bookChapterCount(index);
    m_progressByBook.insert(key, BookDownloadProgress{total, 0, false});
    m_downloadedBooks.remove(key);
    emit changed();

    QPointer<AudioDownloadService> self(this);
    std::exception_ptr failure;
    try {
        if (QString error; !SafeFiles::makeFolder(versionDir(version), &error))
            throw AppError(QStringLiteral("Cannot create the audio folder: ") + error);
        const QString code = audioBookCode(index);
        for (int chapter = 1; chapter <= total; ++chapter) {
            // Cancelling takes effect between chapters. If it comes while chapter 3 of 10 is being
            // fetched, that chapter is finished and counted, and the loop stops before chapter 4.
            // Files already fetched stay and are skipped by a later run.
            if (!self || self->m_progressByBook.value(key).cancelled)
                break;
            const QString path = chapterPath(version, code, chapter);
            if (!isCompleteChapterFile(path)) {
                const bool fetched = co_await downloadChapter(version, bookName, language, chapter, path);
                // The service may have been destroyed during the wait, so self is tested before
                // the map is touched. A chapter that cannot be fetched ends the run without an
                // exception.
                if (!fetched || !self)
                    break;
            }
            // The entry is looked up anew for each chapter because an iterator taken before the
            // wait could be invalid after other books were added or removed.
            auto entry = self->m_progressByBook.find(key);
            if (entry == self->m_progressByBook.end())
                break;
            ++entry->completed;
            emit self->changed();
        }
        if (self) {
            const BookDownloadProgress progress = self->m_progressByBook.value(key);
            // Leaving the loop early also leads here, so the count decides: 9 of 10 chapters do
            // not make the book downloaded.
            if (!progress.cancelled && progress.completed >= progress.total) {
                self->m_downloadedBooks.insert(key);
                self->m_checkedBooks.insert(key);
            }
        }
    } catch (...) {
        // Held back so that the progress entry is removed first; otherwise the book would seem to
        // be downloading for good and could not be started again. The caller gets the exception at
        // the end.
        failure = std::current_exception();
    }
    if (self) {
        self->m_progressByBook.remove(key);
        emit self->changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> AudioDownloadService::downloadChapter(AudioVersion version, QString bookName, QString language,
                                                        int chapter, QString filePath)
{
    const std::optional<QUrl> primary = audioUrlFor(version, bookName, language, chapter);
    if (!primary)
        co_return false;
    QList<QUrl> candidates{*primary};
    // The fallback is tried only after the primary address has failed, since the loop returns at
    // the first accepted file.
    if (const std::optional<QUrl> fallback = audioFallbackUrlFor(version, bookName, language, chapter))
        candidates.append(*fallback);

    const QString partPath = filePath + QStringLiteral(".part");
    for (const QUrl &candidate : candidates) {
        HttpOptions options;
        options.inactivityTimeout = audioNoDataLimit();
        options.maxBodyBytes = maxChapterBytes;
        options.allowRedirect = &HttpClient::isSafeAddress;
        // The body goes into the partial file; a failed, short, cut or oversized reply, or one that is
        // no recording, leaves no chapter file.
        const HttpResponse response = co_await HttpClient::download(candidate, partPath, options);
        // The order matters: the rename comes last, once the contents are accepted and isRecording
        // has closed the file, which Windows needs before renaming it. Another success status such
        // as 206 is refused, as it may carry only part of the chapter.
        if (response.ok() && response.status == 200 && isRecording(partPath) && replaceWithPart(partPath, filePath))
            co_return true;
        // Clears the remains before the next address is tried, and leaves none behind after the
        // last.
        QFile::remove(partPath);
    }
    co_return false;
}

void AudioDownloadService::deleteBook(AudioVersion version, int canonicalIndex)
{
    if (canonicalIndex < 0)
        return;
    for (const QString &path : chapterPaths(version, canonicalIndex))
        if (QFileInfo::exists(path))
            QFile::remove(path);
    // The key stays among the checked books, so ensureChecked does not scan again; removing it
    // here is what makes the cached answer false.
    m_downloadedBooks.remove(bookKey(version, canonicalIndex));
    emit changed();
}

void AudioDownloadService::cancel(AudioVersion version, int canonicalIndex)
{
    auto entry = m_progressByBook.find(bookKey(version, canonicalIndex));
    // Only the flag is set. The loop in downloadBook reads it before its next chapter, then
    // removes the entry and emits changed(). Without a running download nothing happens.
    if (entry != m_progressByBook.end())
        entry->cancelled = true;
}
