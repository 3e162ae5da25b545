#pragma once
// The verse of the day: one of 620 references per local calendar day, chosen by the day number and a
// seed of the installation, read from the selected version with the built-in Amharic text as the
// fall-back. Static operations; the verses found are kept for the run (a fall-back answer too).
//
// The seed is the hash of the installation id "device_id" (when not empty), else of "daily_verse_seed",
// which is made (base 36 of the microseconds now) when missing or empty. The day number counts the elapsed time
// between the local midnights of 1 January 2025 and the day, truncated to whole days: inside daylight
// saving time it is one less, so the verse of the first summer day repeats the day before's.
//
// The version text is the raw text FetchVerses keeps for the run; the verse is looked up in it on a
// background worker, without decoding the rest.

#include "models/BibleVersion.h"
#include "models/Verse.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

struct DailyVerseRef
{
    QString book; // English name, as in BOOK_ORDER
    int chapter = 0;
    int verse = 0;

    // "Genesis 1:1"
    QString toString() const;
    friend bool operator==(const DailyVerseRef &, const DailyVerseRef &) = default;
};

class DailyVerseService
{
public:
    // The verse of the local calendar day of `date` in the version; `versions` tells its language.
    // Throws AppError: "Daily verse not found in <id>: <reference>" (the Amharic one when the fall-back
    // failed too), "Unsupported Bible JSON for <id>", or the failure of reading the version.
    static QCoro::Task<Verse> verseForDate(QDateTime date, QString versionId, QList<BibleVersion> versions);
    // The reference of a day for a seed.
    static DailyVerseRef refForDate(const QDate &date, qint64 seed);
    // One reference's verse, through the cache and the Amharic fall-back.
    static QCoro::Task<Verse> verseForReference(DailyVerseRef reference, QString versionId,
                                                QList<BibleVersion> versions);

    // The installation's seed (creates "daily_verse_seed" when neither text is there).
    static qint64 userSeed();
    // FNV-1a over the UTF-16 code units, kept to 31 bits after every step.
    static qint64 seedOfText(const QString &text);
    // The 620 references, index 0 Genesis 1:1 to 619 Revelation 22:6.
    static const QList<DailyVerseRef> &references();

    static void resetForTests();
};
