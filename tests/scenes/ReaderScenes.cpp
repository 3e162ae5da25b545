// The reader's scenes: two chapter views on the built-in text (Psalm 3, a titled psalm with its drop
// cap, and Matthew 5 in red letters) with marked verses, a marked range, a selected verse and a note,
// in each marked-verse style; and the audio Bible's player bar over a chapter, playing the data step's
// recordings through the real player from the local server; and the reader page with its books panel or
// its search (the sliding panel of a narrow window, the study sidebar's on a wide one) open over
// Genesis 1, where glass shows what lies under the panel.

#include "../reader/ReaderFixture.h"
#include "../readerpage/ReaderPageFixture.h"
#include "Stage.h"
#include "pages/search/SearchPageState.h"
#include "widgets/support/ReaderPrompts.h"
#include "platform/Json.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "services/AudioDownloadService.h"
#include "services/AudioTimingService.h"
#include "services/BookmarkManager.h"
#include "styles/Appearance.h"

#include <QQuickItem>
#include <QTimer>
#include <QCoro/QCoroTimer>

namespace {
using namespace scenes;

// Stages the reader in three settings: two chapters side by side with marks, a chapter with the
// audio player, and the whole reader page with a panel open. In all of them the fixture supplies
// the text, the view world loads the reading state, settings and marks are applied, and only then
// is the window opened. The audio scenes add a local server for the recordings and let playback
// run as coroutines while the test's event loop turns.
const QString sceneGenesis = QStringLiteral("ኦሪት ዘፍጥረት");
const QString sceneRuth = QStringLiteral("መጽሐፈ ሩት");

// Points the chapter view at a chapter of the reading state.
void showChapter(QObject *view, MainProvider &reading, const QString &chapterKey)
{
    // The scroll controller belongs to a version and a chapter's place in the key list, so the key
    // is turned into its index first.
    const int index = int(reading.chapterKeys().indexOf(chapterKey));
    view->setProperty("versionId", reading.selectedVersion());
    view->setProperty("chapterKey", chapterKey);
    view->setProperty("scrollController", QVariant::fromValue<QObject *>(reading.scrollControllerFor(reading.selectedVersion(), index)));
}

// style: a marked-verse style's name, or empty for the default.
int chaptersScene(Stage &stage, const QString &style, bool withNumber, bool popup)
{
    reader::BuiltInText text;
    // Takes the frame scheduler out of its manual test mode, since no test steps it by hand here.
    FrameScheduler::setManualForTests(false);
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    MainProvider &reading = world.loadReading();
    world.colors().setRedLetterEnabled(true);
    world.colors().setFontSize(18);
    world.colors().setMarkedVerseIncludesNumber(withNumber);
    // An empty style keeps the default. Any other must be a name the lookup knows, because its
    // result is dereferenced at once; the table passes rounded, rectangle and textOnly.
    if (!style.isEmpty())
        world.colors().setMarkedVerseStyle(*Appearance::markedVerseStyleFromName(style));
    world.fonts().setShowBigChapterNumber(true);

    const QString psalms = QStringLiteral("መዝሙረ ዳዊት");
    const QString matthew = QStringLiteral("የማቴዎስ ወንጌል");
    reading.marks().markVerse(BookmarkManager::verseKey(Verse(psalms, 3, 1, {})), 0xFFFFEB3B);
    // The last argument is the end of a range: this marks Psalm 3:3 to 3:4 as one, while the marks
    // before and after it cover single verses. The colours are ARGB, with FF in front for opaque.
    reading.marks().markVerse(BookmarkManager::verseKey(Verse(psalms, 3, 3, {}, 4)), 0xFF81D4FA);
    reading.marks().markVerse(BookmarkManager::verseKey(Verse(matthew, 5, 3, {})), 0xFFA5D6A7);
    // The note sits on verse 2, which has no mark, so its sign is seen apart from any marking
    // colour.
    reading.notes().add(BookmarkManager::verseKey(Verse(psalms, 3, 2, {})), QStringLiteral("ልብ"));
    // Leaves Matthew 5:5 selected, two verses below the marked 5:3, so both looks can be compared
    // on one page.
    reading.toggleVerse(false, Verse(matthew, 5, 5, {}));

    testsupport::ViewWindow w(QStringLiteral("qml/ChapterViewerWindow.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the chapter window was not shown"));
    // A chapter key is the book's name, a space and the chapter number, as built here.
    showChapter(w.root()->findChild<QObject *>(QStringLiteral("left")), reading, psalms + QStringLiteral(" 3"));
    showChapter(w.root()->findChild<QObject *>(QStringLiteral("right")), reading, matthew + QStringLiteral(" 5"));
    if (popup) {
        // As a long press on Psalm 3:5 opens it.
        QTest::qWait(500);
        // The point is in the view's own coordinates and meets verse 5 at this font size and
        // window size; changing either can put another verse under it. The wait before it gives
        // the text time to be laid out.
        QMetaObject::invokeMethod(w.root()->findChild<QObject *>(QStringLiteral("left")), "openStylePopup",
                                  Q_ARG(QVariant, 300.0), Q_ARG(QVariant, 290.0));
    }
    return stage.show(w);
}

// Starts a book download nobody waits for.
QCoro::Task<> downloadBook(AudioDownloadService *downloads, QString book)
{
    // The book is taken by value so that it lives in the coroutine's frame; a reference could
    // outlive the caller's string once the coroutine suspends.
    co_await downloads->downloadBook(AudioVersion::wordproject, std::move(book), QStringLiteral("am"));
}

// Plays the chapter and, once the player knows its length, seeks to the position.
QCoro::Task<> playFrom(AudioPlayerProvider *audio, QString book, int chapter, qint64 positionMs)
{
    co_await audio->openAndPlay(std::move(book), QStringLiteral("am"), chapter, AudioVersion::wordproject);
    // Polls up to 50 times, 100 ms apart, so about five seconds. A position of 0 skips the wait,
    // and if the length never becomes known the seek is left out and playback stays where it is.
    for (int tries = 0; positionMs > 0 && !audio->duration() && tries < 50; ++tries)
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    if (positionMs > 0 && audio->duration())
        co_await audio->seek(positionMs);
}

// Selects the chapter as well as the player's state: Genesis 1 to play, Ruth 1 while its book
// downloads, Genesis 4 for a chapter without a recording.
enum class Listening { Playing, Downloading, NoRecording };

int audioScene(Stage &stage, Listening listening)
{
    reader::BuiltInText text;
    FrameScheduler::setManualForTests(false);
    // Copies the verse timings from the build's data into the fixture's assets, before the world
    // and the player that may ask for them are made.
    text.assets().write(AudioTimingService::assetName(),
                        testsupport::readFile(testsupport::buildDataDir() + QLatin1Char('/') + AudioTimingService::assetName()));
    testsupport::LocalServer server(qEnvironmentVariable("VELTRANE_SERVER_FILES"));
    if (!server.isReady())
        return Stage::fail(server.errorText());
    // Points the recordings' address at the local server. It has to be set before the player and
    // the download service are made, so that they do not start with another address.
    qputenv("VELTRANE_OUTSIDE_AUDIO_BASE", server.baseUrl().toString().toUtf8());

    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    MainProvider &reading = world.loadReading();
    world.colors().setFontSize(18);
    world.fonts().setShowBigChapterNumber(true);
    // The player works on the reading state of world, so it is declared after it and destroyed
    // before it.
    AudioPlayerProvider player(&reading);
    AudioDownloadService downloads;
    world.provide(&player);
    world.provide(&downloads);

    const QString chapterKey = listening == Listening::Downloading ? sceneRuth + QStringLiteral(" 1")
                               : listening == Listening::NoRecording ? sceneGenesis + QStringLiteral(" 4")
                                                                     : sceneGenesis + QStringLiteral(" 1");
    // The chapter is made current before the window opens, so the first call of follow already
    // finds the right one.
    reading.setCurrentIndex(int(reading.chapterKeys().indexOf(chapterKey)));
    testsupport::ViewWindow w(QStringLiteral("audio/AudioViewerWindow.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the audio window was not shown"));
    QObject *chapter = w.root()->findChild<QObject *>(QStringLiteral("chapterView"));
    const auto follow = [&] { showChapter(chapter, reading, reading.chapterKeys().value(reading.currentIndex())); };
    follow();
    // The view is brought to the current chapter again on each change of the reading state, so it
    // follows if the player moves on. With chapter as the context object, the connection ends when
    // the view is destroyed.
    QObject::connect(&reading, &MainProvider::changed, chapter, follow);

    switch (listening) {
    // The delay is injected before the download starts. It holds the third chapter for 60 seconds
    // against a wait of 1.5, so the download is still under way when the window is shown.
    case Listening::Downloading:
        // Ruth 1 plays while the book downloads, its third chapter held back.
        server.inject({{"path", "/bibles/app/audio/17/8/3.mp3"}, {"delayMs", 60000}});
        // The returned tasks are dropped on purpose: a QCoro task starts at once and is not
        // cancelled when its handle goes. The waits that follow run the event loop, which carries
        // both coroutines on.
        playFrom(&player, sceneRuth, 1, 0);
        downloadBook(&downloads, sceneRuth);
        QTest::qWait(1500);
        break;
    case Listening::NoRecording:
        playFrom(&player, sceneGenesis, 4, 0);
        QTest::qWait(1000);
        break;
    case Listening::Playing:
        playFrom(&player, sceneGenesis, 1, 14500);
        // The seek goes to 14500 ms and the wait asks for more than 14000. At normal speed, ten
        // seconds of playing from the start would not get that far, so passing the mark shows that
        // the seek took effect.
        Stage::waitFor([&] { return player.lowFrequencyPosition() > 14000; }, 10000);
        break;
    }
    return stage.show(w);
}

// Chooses what opens over Genesis 1: the list of books or the search with its results.
enum class ReaderPanel { Books, Search };

int readerPanelScene(Stage &stage, ReaderPanel panel)
{
    readerpage::Fixture fixture;
    FrameScheduler::setManualForTests(false);
    // Set before the window is made, since the prompt could otherwise open on top of what the
    // scene is to show.
    ReaderPrompts::setEnabled(false); // no rating prompt over the panel
    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    world.loadReading();
    world.colors().setFontSize(18);
    testsupport::ViewWindow w(QStringLiteral("readerpage/ReaderHarness.qml"), stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the reader window was not shown"));
    QMetaObject::invokeMethod(w.root(), "openReader", Q_ARG(QVariant, QVariantMap()));
    HomePageState *state = nullptr;
    // The lambda also stores the state it finds, so state is set once the wait succeeds. Finding
    // it is not enough: it must have finished loading and the chapter list must exist, or the
    // panel would open over an empty page.
    if (!Stage::waitFor([&] { return (state = w.root()->findChild<HomePageState *>()) && !state->isLoading() && w.find(QStringLiteral("chapterList")); }, 30000))
        return Stage::fail(QStringLiteral("the reader did not show its chapter"));
    if (panel == ReaderPanel::Books) {
        state->showBooksPage();
        if (!Stage::waitFor([&] { return w.find(QStringLiteral("booksBook0")) != nullptr; }, 10000))
            return Stage::fail(QStringLiteral("the books panel did not open"));
    } else {
        state->showSearchPage();
        SearchPageState *search = nullptr;
        // The study sidebar's search is made without a parent object: found through its item.
        if (!Stage::waitFor([&] {
                QQuickItem *page = w.find(QStringLiteral("searchPage"));
                // As above, the assignment inside the condition leaves search pointing at the
                // state that ended the wait.
                return page && (search = page->findChild<SearchPageState *>()) != nullptr;
            }, 10000))
            return Stage::fail(QStringLiteral("the search did not open"));
        // The query is entered and then submitted, as a reader would do it; the first result,
        // searchResult0, tells that the search has answered.
        search->onQueryChanged(QStringLiteral("ፍቅር"));
        search->submit();
        if (!Stage::waitFor([&] { return w.find(QStringLiteral("searchResult0")) != nullptr; }, 30000))
            return Stage::fail(QStringLiteral("the search found nothing"));
    }
    // Rests the pointer 4 pixels from the right edge at half height, at (1276, 360) in a window of
    // 1280 by 720.
    QTest::mouseMove(&w.view, QPoint(stage.size.width() - 4, stage.size.height() / 2)); // no button's tip
    return stage.show(w);
}

// The chapter rows differ in three arguments: the style's name, whether the mark takes in the
// verse number, and whether the style popup is opened. The audio and panel rows pass their enum
// value instead.
const Scene readerSceneTable[] = {
    {"chapter", "Psalm 3 and Matthew 5: marks (highlighter), a range, a note, a selected verse", {1280, 800},
     [](Stage &s) { return chaptersScene(s, QString(), false, false); }},
    {"chapter-numbered", "the same, the mark taking in the verse number", {1280, 800},
     [](Stage &s) { return chaptersScene(s, QString(), true, false); }},
    {"chapter-rounded", "the same, rounded marks", {1280, 800}, [](Stage &s) { return chaptersScene(s, QStringLiteral("rounded"), false, false); }},
    {"chapter-rectangle", "the same, rectangle marks", {1280, 800},
     [](Stage &s) { return chaptersScene(s, QStringLiteral("rectangle"), false, false); }},
    {"chapter-text-only", "the same, coloured text only", {1280, 800},
     [](Stage &s) { return chaptersScene(s, QStringLiteral("textOnly"), false, false); }},
    {"chapter-style-popup", "the marked-verse style popup over Psalm 3", {1280, 800},
     [](Stage &s) { return chaptersScene(s, QString(), false, true); }},
    {"audio-playing", "Genesis 1 playing from its verse 3", {800, 900}, [](Stage &s) { return audioScene(s, Listening::Playing); }},
    {"audio-downloading", "Ruth 1 playing while the book downloads", {800, 900},
     [](Stage &s) { return audioScene(s, Listening::Downloading); }},
    {"audio-no-recording", "Genesis 4, which has no recording", {800, 900}, [](Stage &s) { return audioScene(s, Listening::NoRecording); }},
    {"reader-books-panel", "the reader page with its books panel open over Genesis 1", {1280, 720},
     [](Stage &s) { return readerPanelScene(s, ReaderPanel::Books); }},
    {"reader-search-panel", "the reader page with its search open, the results of ፍቅር, over Genesis 1", {1280, 720},
     [](Stage &s) { return readerPanelScene(s, ReaderPanel::Search); }},
};
} // namespace

std::span<const scenes::Scene> scenes::readerScenes()
{
    // The table has static storage, so the span stays valid after the call.
    return readerSceneTable;
}
