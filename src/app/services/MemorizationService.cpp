/*
 * Keeps the memorization cards as one stored list and answers what is due. Changes follow one
 * path: the whole list is read into a local Cards, altered there and written back, so no state is
 * held between calls and the bool or AddResult comes from that write. Adding verses goes through
 * add once per verse. The due list is built from full cards, while the summary counts directly
 * over the stored JSON.
 */
#include "services/MemorizationService.h"

#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "services/BookmarkManager.h"
#include "services/StoredRecords.h"
#include "utils/IsoDateTime.h"
#include "utils/ReferenceLabel.h"

#include <algorithm>

namespace {
using Cards = StoredRecords<MemorizationCard>;

// The memorization page's words for a change that did not reach the file.
const QString notWrittenKey = QStringLiteral("records_change_not_saved");

Cards readCards()
{
    return Cards::read(MemorizationService::storeKey());
}
} // namespace

MemorizationService::Loaded MemorizationService::loadAll()
{
    const Cards stored = readCards();
    return {stored.records(), stored.hasUnreadable()};
}

MemorizationService::AddResult MemorizationService::add(const QString &id, const QString &reference,
                                                        const QString &text, const QString &version)
{
    Cards stored = readCards();
    // The id is the duplicate test: an existing card keeps its text, version and review progress,
    // and nothing is written.
    if (stored.find(id))
        return AddResult::AlreadyThere;
    MemorizationCard card;
    card.id = id;
    card.reference = reference;
    card.text = text;
    card.version = version;
    card.addedAt = Clock::now();
    stored.prepend(card);
    return stored.write(notWrittenKey) ? AddResult::Added : AddResult::NotStored;
}

QString MemorizationService::cardId(const Verse &verse)
{
    return BookmarkManager::singleKey(verse.book(), verse.chapter(), verse.verse());
}

QString MemorizationService::cardReference(const Verse &verse)
{
    return ReferenceLabel::of(verse.book(), verse.chapter(), verse.verse());
}

// Each verse is a separate read and write, and each new card goes to the front, so verses 1, 2, 3
// end up stored as 3, 2, 1. One failed write clears stored for the whole result, but the remaining
// verses are still tried.
MemorizationService::AddedVerses MemorizationService::addVerses(const QList<Verse> &verses, const QString &version)
{
    AddedVerses result;
    for (const Verse &verse : verses) {
        switch (add(cardId(verse), cardReference(verse), verse.text(), version)) {
        case AddResult::Added:
            ++result.added;
            break;
        case AddResult::NotStored:
            result.stored = false;
            break;
        case AddResult::AlreadyThere:
            break;
        }
    }
    return result;
}

QString MemorizationService::addedMessage(int added)
{
    if (added == 0)
        return AppMessages::instance().text(QStringLiteral("memorization_already_added"));
    return AppMessages::instance().countText(QStringLiteral("memorization_added"), added);
}

bool MemorizationService::remove(const QString &id)
{
    Cards stored = readCards();
    stored.removeAll(id);
    return stored.write(notWrittenKey);
}

bool MemorizationService::recordReview(const QString &id, ReviewGrade grade)
{
    Cards stored = readCards();
    const MemorizationCard *card = stored.find(id);
    // An unknown id counts as success, since no change was lost.
    if (!card)
        return true;
    // The card pointer leads into stored, so the graded copy is made before replace changes the
    // list.
    stored.replace(card->review(grade));
    return stored.write(notWrittenKey);
}

QList<MemorizationCard> MemorizationService::dueToday()
{
    return dueToday(readCards().records());
}

QList<MemorizationCard> MemorizationService::dueToday(const QList<MemorizationCard> &cards)
{
    QList<MemorizationCard> due;
    std::copy_if(cards.cbegin(), cards.cend(), std::back_inserter(due),
                 [](const MemorizationCard &card) { return card.isDueToday(); });
    // Two cards without a next review compare as equal, and the stable sort then keeps them in
    // stored order, as it does for equal times.
    std::stable_sort(due.begin(), due.end(), [](const MemorizationCard &a, const MemorizationCard &b) {
        if (!a.nextReview || !b.nextReview)
            return !a.nextReview && b.nextReview;
        return *a.nextReview < *b.nextReview;
    });
    return due;
}

MemorizationService::Summary MemorizationService::summary()
{
    const std::optional<QString> text = PreferenceStore::instance().getString(storeKey());
    if (!text)
        return {};
    const std::optional<OJson> array = Json::parse(text->toUtf8());
    if (!array || !array->is_array())
        return {};
    // The bound is exclusive: a review at 23:59 today counts, one at exactly 00:00 tomorrow does
    // not.
    const QDateTime tomorrow = Clock::nextLocalMidnight();
    Summary summary;
    summary.saved = int(array->size());
    for (const OJson &element : *array) {
        const OJson *next = Json::member(element, "nextReview");
        if (!next || next->is_null()) {
            // An element that is not an object still counts as saved, but not as due.
            summary.due += element.is_object() ? 1 : 0;
            continue;
        }
        if (const std::optional<QString> when = Json::stringOf(*next)) {
            const std::optional<QDateTime> moment = IsoDateTime::parse(*when);
            if (moment && *moment < tomorrow)
                ++summary.due;
        }
    }
    return summary;
}
