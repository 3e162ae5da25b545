#pragma once
// The prayer journal: one list of prayers in the preference store under "prayer_journal" (a JSON
// array, the most recently added prayer first). Every operation reads the whole list, changes it and
// writes it back at once; "now" comes from Clock.
//
// Stored elements that cannot be read are skipped, logged and written back unchanged in their place;
// a stored value that is not an array reads as an empty list and is kept aside before the key is
// written again (see StoredRecords). Nothing here throws. A change is handed to the store's writer
// and not waited for: it answers whether it can reach the store's file, so that the screens keep what
// the user typed when it cannot; a write that fails later is told by UnwrittenRecords.

#include "models/PrayerEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

class PrayerJournalService
{
public:
    static QString storeKey() { return QStringLiteral("prayer_journal"); }

    struct Loaded
    {
        QList<PrayerEntry> entries; // in stored order
        bool hasUnreadable = false; // something stored could not be read (and is kept)
    };
    static Loaded load();

    struct Added
    {
        PrayerEntry entry;
        bool stored = false;
    };
    // A new active prayer at the front. Its id is the current milliseconds since the epoch, one more
    // while that id is taken (two prayers with one id would be deleted, and merged by a sync, as one).
    static Added add(const QString &title, const QString &body, const QStringList &linkedVerses);
    // Replaces the first prayer with the entry's id in its place; a prayer deleted meanwhile (by a
    // restore, another page) is stored again at the front rather than dropped.
    static bool update(const PrayerEntry &entry);
    // The first prayer with the id becomes answered now (its answer note stays).
    static bool markAnswered(const QString &id);
    // Removes every prayer with the id.
    static bool remove(const QString &id);
    // How many stored prayers are active, over the stored text; 0 when nothing can be read.
    static int countActive();
};
