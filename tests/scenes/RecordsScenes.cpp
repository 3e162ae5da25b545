// The records' scenes on a KJV reading state: the marked verses (with tags, the share menu, the tag
// dialog) and the tags page; the notes and a note being edited; the memorization review (its card
// turned) and the verses learnt; the prayer journal (active, answered, the new-prayer sheet).

#include "../records/RecordsViewsFixture.h"
#include "Stage.h"
#include "services/MemorizationService.h"
#include "services/PrayerJournalService.h"

namespace {
using namespace recordsviews;
using namespace scenes;

// Each value names the state the scene ends in. Marked, Share and TagDialog open the same page and
// differ only in the click that follows; Tags opens the other page.
enum class MarkedView { Marked, Share, TagDialog, Tags };

// Marks the verses first, then opens the window and drives it to the view asked for. The result is
// whatever the stage returns, for the failure as for the shown scene.
int markedScene(Stage &stage, MarkedView view)
{
    RecordsViewsWorld world;
    stage.dress(world.colors);
    world.provider->marks().markVerse("Genesis-1-1", 0xFF66BB6A);
    world.provider->marks().markVerse("Genesis-1-2", 0xFF66BB6A);
    // The clock moves on twice, so the marks are made at three readings: Genesis 1:1 and 1:2 at
    // the first, the psalm at the second, Exodus 1:1 and Genesis 2:1 at the third.
    Clock::advanceForTests(60'000);
    world.provider->marks().markVerse("Psalms-23-1", 0xFFFFA726);
    world.provider->marks().setVerseTags("Psalms-23-1", {"comfort", "trust"});
    Clock::advanceForTests(60'000);
    world.provider->marks().markVerse("Exodus-1-1", recordsViewsBlue);
    world.provider->marks().setVerseTags("Genesis-1-1", {"creation"});
    world.provider->marks().markVerse("Genesis-2-1", 0xFFAB47BC);
    // No verse here carries this tag, unlike "comfort", "trust" and "creation", so the data also
    // holds a tag without verses.
    world.provider->marks().addUserTag("prayer");
    // Created after the marks, so the window starts on filled records. Being declared after the
    // world, it is also destroyed before it.
    RecordsViewsHarness h;
    if (!h.exposed)
        return Stage::fail(QStringLiteral("the records window was not shown"));
    h.call(view == MarkedView::Tags ? "openTags" : "openMarked", false);
    // The pages are told apart by what they wait for. Share waits for entryTags too, although it
    // then clicks entryShare.
    Stage::waitFor([&] { return h.find(view == MarkedView::Tags ? QStringLiteral("tagList") : QStringLiteral("entryTags")); });
    if (view == MarkedView::Share)
        h.click(QStringLiteral("entryShare"));
    if (view == MarkedView::TagDialog)
        h.click(QStringLiteral("entryTags"));
    return stage.show(h);
}

enum class PersonalView { Notes, Note, Review, Revealed, Verses, Prayers, Answered, PrayerSheet };

// Fills notes, verses and prayers alike for each view, so a view only decides which page is opened
// and how far it is driven.
int personalScene(Stage &stage, PersonalView view)
{
    RecordsViewsWorld world;
    stage.dress(world.colors);
    addSampleNotes(*world.provider);
    world.provider->notes().add("Romans-8-28-30", "All things work together for good, for those called.", "Promises", {"hope"},
                                 "Called");
    MemorizationService::add("Psalms-23-1", "Psalms 23:1", "The LORD is my shepherd; I shall not want.", "KJV");
    MemorizationService::add("John-3-16", "John 3:16",
                             "For God so loved the world, that he gave his only begotten Son, that whosoever "
                             "believeth in him should not perish, but have everlasting life.", "KJV");
    MemorizationService::add("Genesis-1-1", "Genesis 1:1", "In the beginning God created the heaven and the earth.", "KJV");
    // One of the three verses now has a review behind it, while the other two were only added.
    MemorizationService::recordReview("Genesis-1-1", ReviewGrade::Good);
    PrayerJournalService::add("Healing for my father", "That the treatment works and he is home by spring.", {"James 5:15"});
    PrayerJournalService::add("Thanks for the new job", "", {});
    // Read while there are just two prayers. With the newest entry first, the thanks stands at 0
    // here and at 1 once a third is added, so first() here and at(1) below mean the same prayer.
    // Adding a prayer in between would shift that index.
    const auto thanks = PrayerJournalService::load().entries;
    PrayerJournalService::add("Wisdom at work", "Patience with the new team.", {"James 1:5", "Proverbs 3:5"});
    PrayerJournalService::markAnswered(thanks.first().id);
    // Loaded again after markAnswered, so that update() does not write back an entry read before
    // it. This is a local copy: the answer note reaches the journal only through update().
    PrayerEntry answered = PrayerJournalService::load().entries.at(1);
    answered.answerNote = "Started on Monday.";
    PrayerJournalService::update(answered);

    RecordsViewsHarness h;
    if (!h.exposed)
        return Stage::fail(QStringLiteral("the records window was not shown"));
    // Cases that share a page are grouped: the page is opened and awaited once, then the inner
    // conditions take the further step.
    switch (view) {
    case PersonalView::Notes:
    case PersonalView::Note:
        h.call("openNotes");
        Stage::waitFor([&] { return h.find(QStringLiteral("noteCard0")); });
        // The editor is opened by invoking the page's own method with the verse's key, not by
        // clicking a card.
        if (view == PersonalView::Note)
            h.callOn(QStringLiteral("notesPage"), "editNote", QStringLiteral("Psalms-23-1"));
        break;
    case PersonalView::Review:
    case PersonalView::Revealed:
    case PersonalView::Verses:
        h.call("openMemorization");
        // Verses waits for the review card as well, since its tab is clicked only after the page
        // has come up on the review.
        Stage::waitFor([&] { return h.find(QStringLiteral("reviewCard")); });
        if (view == PersonalView::Revealed)
            h.click(QStringLiteral("reviewCard"));
        if (view == PersonalView::Verses)
            h.click(QStringLiteral("memorizationAllTab"));
        break;
    case PersonalView::Prayers:
    case PersonalView::Answered:
    case PersonalView::PrayerSheet:
        h.call("openPrayer", false);
        Stage::waitFor([&] { return h.find(QStringLiteral("activeCard0")); });
        if (view == PersonalView::Answered)
            h.click(QStringLiteral("prayerAnsweredTab"));
        if (view == PersonalView::PrayerSheet) {
            QQuickItem *page = h.find(QStringLiteral("prayerJournalPage"));
            // Set before the button is clicked, so the verse is already there when the sheet
            // opens.
            page->setProperty("initialLinkedVerses", QStringList{"Philippians 4:6"});
            h.click(QStringLiteral("prayerAddFab"));
            // The sheet may still be null or opening after the click, so both are polled before
            // keys are typed into its title field.
            Stage::waitFor([&] {
                QObject *sheet = page->property("sheet").value<QObject *>();
                return sheet && sheet->property("opened").toBool();
            });
            h.typeKeys(QStringLiteral("prayerTitleField"), QStringLiteral("Strength for the week"));
        }
        break;
    }
    return stage.show(h);
}

// A row holds the scene's name, its description, the size and a captureless lambda that binds the
// view. A new view needs its enum value, its step in the scene function and a row here.
const Scene recordsSceneTable[] = {
    {"marked", "the marked verses, some tagged", {1100, 800}, [](Stage &s) { return markedScene(s, MarkedView::Marked); }},
    {"marked-share", "an entry's share menu", {1100, 800}, [](Stage &s) { return markedScene(s, MarkedView::Share); }},
    {"marked-tag-dialog", "an entry's tag dialog", {1100, 800}, [](Stage &s) { return markedScene(s, MarkedView::TagDialog); }},
    {"tags", "the tags page", {1100, 800}, [](Stage &s) { return markedScene(s, MarkedView::Tags); }},
    {"notes", "the notes page", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Notes); }},
    {"note-dialog", "a note being edited", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Note); }},
    {"memorization", "the review card", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Review); }},
    {"memorization-revealed", "the review card turned", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Revealed); }},
    {"memorization-verses", "the verses being learnt", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Verses); }},
    {"prayers", "the active prayers", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Prayers); }},
    {"prayers-answered", "the answered prayers", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::Answered); }},
    {"prayer-sheet", "a new prayer being written", {1100, 800}, [](Stage &s) { return personalScene(s, PersonalView::PrayerSheet); }},
};
} // namespace

std::span<const scenes::Scene> scenes::recordsScenes()
{
    // The span refers to the static table, so it stays valid after the return, and its length
    // follows the number of rows.
    return recordsSceneTable;
}
