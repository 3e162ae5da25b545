#pragma once
// The verses the user learns by heart: one list of cards in the preference store under
// "memorization_cards" (a JSON array, the most recently added card first). Every operation reads the
// whole list, changes it and writes it back at once; "now" comes from Clock.
//
// Stored elements that cannot be read are skipped, logged and written back unchanged in their place;
// a stored value that is not an array reads as an empty list and is kept aside before the key is
// written again (see StoredRecords). Nothing here throws. A change is handed to the store's writer
// and not waited for: it answers whether it can reach the store's file, so that the screens can tell
// the user at once when it cannot; a write that fails later is told by UnwrittenRecords.

#include "models/MemorizationCard.h"
#include "models/Verse.h"

#include <QList>
#include <QString>

class MemorizationService
{
public:
    static QString storeKey() { return QStringLiteral("memorization_cards"); }

    struct Loaded
    {
        QList<MemorizationCard> cards; // in stored order
        bool hasUnreadable = false;    // something stored could not be read (and is kept)
    };
    static Loaded loadAll();

    enum class AddResult { Added, AlreadyThere, NotStored };
    // A new card at the front, unless a card has the id.
    static AddResult add(const QString &id, const QString &reference, const QString &text, const QString &version);
    // The card id and reference of a verse (a range is added under its first verse).
    static QString cardId(const Verse &verse);
    static QString cardReference(const Verse &verse);
    // "Memorize" in the reader: each verse in order as a card of the version. `added` counts the new
    // cards; `stored` is false when a change did not reach the store.
    struct AddedVerses
    {
        int added = 0;
        bool stored = true;
    };
    static AddedVerses addVerses(const QList<Verse> &verses, const QString &version);
    // The reader's message after "Memorize": "2 verses added to memorization.", or
    // "Already in your memorization list." when none was added.
    static QString addedMessage(int added);

    // Removes every card with the id.
    static bool remove(const QString &id);
    // Applies the grade to the first card with the id; nothing to store when no card has it.
    static bool recordReview(const QString &id, ReviewGrade grade);

    // The cards due today in review order: never reviewed first, then by next review, earliest first.
    static QList<MemorizationCard> dueToday();
    static QList<MemorizationCard> dueToday(const QList<MemorizationCard> &cards);

    // Counts over the stored text without building cards: due (next review absent, null, or a time
    // before the start of tomorrow; a text that does not parse is not counted) and saved (elements).
    // Nothing stored or a value that cannot be read counts 0.
    struct Summary
    {
        int due = 0;
        int saved = 0;
    };
    static Summary summary();
};
