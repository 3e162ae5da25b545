/*
 * Picks a Bible reference from the date and an installation seed by plain arithmetic, then finds
 * its text in the requested version. The same day and seed give the same reference, so only the
 * seed has to be stored. Verses are looked up in a process-wide cache first; on a miss the
 * version's JSON is searched, and if that fails the Amharic text is searched for the same
 * reference. The result is cached under the version that was asked for.
 */
#include "services/DailyVerseService.h"

#include "platform/AppError.h"
#include "platform/BackgroundWorker.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/FetchVerses.h"
#include "services/VersionText.h"
#include "utils/BookNameMapping.h"

#include <QHash>

namespace {
const QString amharicId = QStringLiteral("AMH");

QHash<QString, Verse> &verseCache()
{
    static QHash<QString, Verse> cache;
    return cache;
}

QString cacheKey(const DailyVerseRef &reference, const QString &versionId)
{
    // The version id is upper-cased so that its spellings share one entry: "amh" and "AMH" both
    // give "AMH|Genesis|1:1".
    return versionId.toUpper() + QLatin1Char('|') + reference.book + QLatin1Char('|')
        + QString::number(reference.chapter) + QLatin1Char(':') + QString::number(reference.verse);
}

// The language the version's book names are written in.
QString languageOf(const QString &versionId, const QList<BibleVersion> &versions)
{
    // A version listed without a language is treated like one not listed: the id alone then
    // decides, Amharic for AMH and English for the others.
    for (const BibleVersion &version : versions)
        if (version.id == versionId) {
            if (!version.language.isEmpty())
                return version.language;
            break;
        }
    return versionId.toUpper() == amharicId ? QStringLiteral("am") : QStringLiteral("en");
}

// Reads the reference from the version's raw text, on a background worker.
QCoro::Task<Verse> loadVerse(QString versionId, QList<BibleVersion> versions, DailyVerseRef reference)
{
    const QByteArray json = FetchVerses::loadRawJson(versionId);
    const QString language = languageOf(versionId, versions);
    // The job takes copies because it runs on another thread. Book names are converted to English
    // before the comparison, since the reference carries the English name.
    auto lookup = [json, language, reference] {
        return VersionText::findVerse(
            json, [&](const QString &book) { return convertBookName(book, language, QStringLiteral("en")) == reference.book; },
            reference.chapter, reference.verse);
    };
    const VersionText::VerseLookup found = co_await BackgroundWorker::run(std::move(lookup));
    // Tested before the missing text, so that a file of the wrong shape is not reported as a
    // missing verse.
    if (!found.topIsObject)
        throw AppError(QStringLiteral("Unsupported Bible JSON for ") + versionId);
    if (!found.text)
        throw AppError(QStringLiteral("Daily verse not found in ") + versionId + QStringLiteral(": ") + reference.toString());
    co_return Verse(found.book, reference.chapter, reference.verse, *found.text);
}
} // namespace

QString DailyVerseRef::toString() const
{
    return book + QLatin1Char(' ') + QString::number(chapter) + QLatin1Char(':') + QString::number(verse);
}

QCoro::Task<Verse> DailyVerseService::verseForDate(QDateTime date, QString versionId, QList<BibleVersion> versions)
{
    const DailyVerseRef reference = refForDate(date.date(), userSeed());
    co_return co_await verseForReference(reference, std::move(versionId), std::move(versions));
}

DailyVerseRef DailyVerseService::refForDate(const QDate &date, qint64 seed)
{
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    static const QDateTime anchor = QDate(2025, 1, 1).startOfDay();
    // Elapsed time, not calendar days: one short inside daylight saving time (truncated toward zero).
    const qint64 days = anchor.msecsTo(date.startOfDay()) / msPerDay;
    // The seed is below 2^31, so its product stays near 5.7e18 at most and fits in 64 bits. With
    // seed 0, 2 January 2025 is day 1, and 1103515245 modulo 620 gives index 185.
    const qint64 n = days * 1103515245LL + seed * 2654435761LL;
    const QList<DailyVerseRef> &all = references();
    const qint64 count = all.size();
    // The remainder is negative for days before the anchor. Day -1 with seed 0 gives -185, and
    // adding 620 makes it index 435.
    return all.at(qsizetype(((n % count) + count) % count));
}

QCoro::Task<Verse> DailyVerseService::verseForReference(DailyVerseRef reference, QString versionId,
                                                       QList<BibleVersion> versions)
{
    const QString key = cacheKey(reference, versionId);
    if (const auto cached = verseCache().constFind(key); cached != verseCache().constEnd())
        co_return *cached;
    std::optional<Verse> verse;
    try {
        verse = co_await loadVerse(versionId, versions, reference);
    } catch (const std::exception &) {
        // When the Amharic text itself was asked for, a second reading would fail alike, so the
        // error goes to the caller.
        if (versionId.toUpper() == amharicId)
            throw;
    }
    // Done outside the handler because C++ does not allow co_await inside a catch block; the empty
    // optional carries the failure this far.
    if (!verse)
        verse = co_await loadVerse(amharicId, versions, reference);
    // The fall-back's verse answers for the requested version from now on.
    verseCache().insert(key, *verse);
    co_return *verse;
}

qint64 DailyVerseService::userSeed()
{
    PreferenceStore &store = PreferenceStore::instance();
    std::optional<QString> text = store.getString(QStringLiteral("device_id"));
    // An empty installation id counts as none: taken as "found", it would make a new seed (and a new
    // verse) at every call.
    if (!text || text->isEmpty())
        text = store.getString(QStringLiteral("daily_verse_seed"));
    if (!text || text->isEmpty()) {
        text = QString::number(Clock::nowMicros(), 36);
        // Stored at once, so that later calls find this text and the verse stays the same for the
        // day.
        store.setString(QStringLiteral("daily_verse_seed"), *text);
    }
    return seedOfText(*text);
}

qint64 DailyVerseService::seedOfText(const QString &text)
{
    quint64 h = 2166136261u;
    for (const QChar c : text)
        h = ((h ^ c.unicode()) * 16777619u) & 0x7FFFFFFFu;
    return qint64(h);
}

void DailyVerseService::resetForTests()
{
    verseCache().clear();
}
