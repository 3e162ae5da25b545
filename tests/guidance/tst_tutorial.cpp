// "How to Use the App": the progress over the 23 steps and what is stored, the search and the filter,
// "Continue", whole lessons toggled, and, through the window, the page's buttons, the reset's
// confirmation and the live tour that replaces the stack by a bare reader.

#include "../readerpage/ReaderPageFixture.h"
#include "ViewFixture.h"
#include "l10n/AppMessages.h"
#include "pages/tutorial/TutorialPageState.h"
#include "providers/ColorProvider.h"

#include <QQuickItem>

using namespace readerpage;

namespace {
// Lists the ids of the rows whose "shown" role is true, in model order, so a comparison with an
// expected list checks the order of the lessons as well as which ones are shown. Rows that a
// filter hides are still rows of the model, hence the check on each one.
QStringList shownLessons(TutorialPageState &state)
{
    QStringList shown;
    auto *model = state.lessons();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        if (model->data(index, model->role("shown")).toBool())
            shown << model->data(index, model->role("lessonId")).toString();
    }
    return shown;
}
// Finds the row by its lessonId and reads one role from it. An id that no row has gives an invalid
// QVariant, which converts to 0, false or an empty string, so the ids passed here must match the
// lesson table exactly.
QVariant lessonRole(TutorialPageState &state, const QString &lessonId, const QByteArray &role)
{
    auto *model = state.lessons();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->data(model->index(row), model->role("lessonId")).toString() == lessonId)
            return model->data(model->index(row), model->role(role));
    return {};
}
// Reads the store itself and not a state object, so it shows what was really written. The
// placeholder entry appears only when the key has no value; that keeps "never stored" apart from
// "stored as an empty list", which the tests expect after the last step is cleared.
QStringList storedSteps()
{
    return PreferenceStore::instance().getStringList(TutorialPageState::storeKey).value_or(QStringList{"<none>"});
}
// The order matters: it is the row order that shownLessons() returns when nothing is filtered, and
// the order in which "Continue" looks for unfinished work.
const QStringList allLessons{"navigate", "study", "listen", "grow", "prayer", "personalize", "protect"};

// The window on the tutorial page, with a tap that first scrolls its target into view and a way to
// the page's own state object, so that a test can act through the interface and check the result
// underneath.
class TutorialView : public testsupport::ViewWindow
{
public:
    TutorialView(int width, int height) : ViewWindow(QStringLiteral("guidance/TutorialHarness.qml"), width, height) {}
    // A person scrolls the list until the item shows whole, then taps it.
    bool tap(const QString &name)
    {
        // At most 40 wheel turns. Both items are looked up again in each round, so no pointer is
        // kept across a scroll.
        for (int guard = 0; guard < 40; ++guard) {
            QQuickItem *item = find(name);
            QQuickItem *list = find(QStringLiteral("tutorialList"));
            if (!item || !list)
                return false;
            // A position measured while the list still moves would be out of date by the time of
            // the click, so each round waits for the list to rest, for at most 5 s.
            if (!QTest::qWaitFor([list] { return !list->property("moving").toBool(); }, 5000))
                return false;
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Half a pixel is allowed for rounding: an item 48 high is clicked once 47.5 of it can
            // be seen. An item taller than the list's visible part never gets there, and the loop
            // runs out.
            if (shownArea(item).height() >= box.height() - 0.5)
                return click(name);
            // The direction comes from comparing centres: with the list's centre at y 450, an item
            // centred at 700 gets a turn of -1, which scrolls down, and one centred at 200 gets
            // +1.
            const QRectF shown = shownArea(list);
            wheel(shown.center(), box.center().y() > shown.center().y() ? -1 : 1);
        }
        return false;
    }
    // Looks the state up afresh on each call and gives nullptr when the page is not found, so
    // callers wait for the page's list before they use the result.
    TutorialPageState *state() const
    {
        QQuickItem *page = find(QStringLiteral("tutorialPage"));
        return page ? page->findChild<TutorialPageState *>() : nullptr;
    }
};
} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it and a _data slot
// supplying the rows of its namesake. The first tests drive a TutorialPageState directly; the
// later ones go through a window.
class TestTutorial : public QObject
{
    Q_OBJECT

private slots:
    // The language belongs to a shared instance and the expected texts are English, so each test,
    // and each data row, starts from English.
    void init() { AppMessages::instance().setLanguage(QStringLiteral("en")); }
    // Puts English back even when a test fails halfway through in Amharic.
    void cleanup() { AppMessages::instance().setLanguage(QStringLiteral("en")); }

    void progressCountsKnownSteps()
    {
        testsupport::TestFolders folders;
        {
            TutorialPageState state;
            // Constructing the state does not load anything: it reports loading until
            // loadProgress() is called.
            QVERIFY(state.isLoading());
            state.loadProgress(); // nothing stored
            QVERIFY(!state.isLoading());
            QCOMPARE(state.totalStepCount(), 23);
            QCOMPARE(state.percentText(), QStringLiteral("0%"));
            QCOMPARE(state.progressText(), QStringLiteral("0 / 23 steps completed"));
            QVERIFY(!state.hasProgress());
            QCOMPARE(shownLessons(state), allLessons);
            QCOMPARE(state.topicCountText(), QStringLiteral("7 topics"));
        }
        // An id no step has is kept but counts for nothing.
        PreferenceStore::instance().setStringList(TutorialPageState::storeKey, {"old_step"});
        {
            TutorialPageState state;
            state.loadProgress();
            // The two answers differ on purpose: completedStepCount() counts only steps of the
            // table, while hasProgress() is already true when the store holds an id that the table
            // lacks.
            QCOMPARE(state.completedStepCount(), 0);
            QVERIFY(state.hasProgress());
            state.toggleStep(QStringLiteral("navigate_book"));
            // A toggle writes the whole set back, the unknown id included, in sorted order:
            // "navigate_book" comes before "old_step".
            QCOMPARE(storedSteps(), (QStringList{"navigate_book", "old_step"}));
            QCOMPARE(state.progressText(), QStringLiteral("1 / 23 steps completed"));
            // 1 of 23 is 4.35 %, shown as 4%.
            QCOMPARE(state.percentText(), QStringLiteral("4%"));
            QCOMPARE(lessonRole(state, "navigate", "countText").toString(), QStringLiteral("1/4"));
        }
        // Every step: 100 %, each lesson complete.
        {
            TutorialPageState state;
            state.loadProgress();
            // "navigate" enters this loop with one of its four steps done. Toggling a partly done
            // lesson completes it, so one toggle per lesson is enough to finish all of them.
            for (const QString &lesson : allLessons)
                state.toggleGuide(lesson);
            QVERIFY(state.allDone());
            QCOMPARE(state.percentText(), QStringLiteral("100%"));
            for (const QString &lesson : allLessons)
                QVERIFY(lessonRole(state, lesson, "complete").toBool());
            QCOMPARE(state.continueLearning(), QString()); // nothing left: nothing changes
        }
        // The progress after a restart.
        PreferenceStore::resetInstanceForTests();
        // The earlier states are out of scope and the store's instance has been reset, so the
        // count can only come from what was saved.
        TutorialPageState again;
        again.loadProgress();
        QCOMPARE(again.completedStepCount(), 23);
    }

    void toggledStepsAreStoredSorted()
    {
        testsupport::TestFolders folders;
        TutorialPageState state;
        state.loadProgress();
        // The later id in the alphabet is toggled first; a list kept in the order of the taps
        // would come out the other way round.
        state.toggleStep(QStringLiteral("study_select"));
        state.toggleStep(QStringLiteral("navigate_tabs"));
        QCOMPARE(storedSteps(), (QStringList{"navigate_tabs", "study_select"}));
        state.toggleStep(QStringLiteral("study_select"));
        QCOMPARE(storedSteps(), (QStringList{"navigate_tabs"}));
        // A lesson partly done: all on, then all off.
        state.toggleGuide(QStringLiteral("navigate"));
        // Only "navigate_tabs" was done before this toggle, so 1 of 4 became 4 of 4. The next
        // toggle finds the lesson complete and clears it.
        QCOMPARE(lessonRole(state, "navigate", "done").toInt(), 4);
        QCOMPARE(storedSteps(), (QStringList{"navigate_book", "navigate_chapter", "navigate_tabs", "navigate_version"}));
        state.toggleGuide(QStringLiteral("navigate"));
        QCOMPARE(lessonRole(state, "navigate", "done").toInt(), 0);
        // Clearing the last step stores an empty list and leaves the key in place; without the key
        // storedSteps() would return its placeholder entry.
        QCOMPARE(storedSteps(), QStringList());
    }

    void searchAndFilter_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // "learned" stands only in a step's description.
        QTest::newRow("description word") << "all" << "learned" << QStringList{"study"};
        // The blanks around the query are ignored, and so is its case: this row must find the same
        // lesson as the one before.
        QTest::newRow("case and blanks") << "all" << "  LEARNED " << QStringList{"study"};
        QTest::newRow("lesson title") << "all" << "prayer journal" << QStringList{"prayer"};
        // A category is not the same as a lesson: "grow" holds two of them. The empty query lets
        // both through.
        QTest::newRow("category") << "grow" << "" << QStringList{"grow", "prayer"};
        // Category and query must both match: "prayer" is in the category, but the query drops it.
        QTest::newRow("category and query") << "grow" << "streak" << QStringList{"grow"};
        QTest::newRow("nothing") << "all" << "zzzz" << QStringList{};
    }
    void searchAndFilter()
    {
        QFETCH(QString, category);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        testsupport::TestFolders folders;
        TutorialPageState state;
        state.loadProgress();
        state.selectCategory(category);
        state.setQuery(query);
        QCOMPARE(shownLessons(state), shown);
        // The count that the page uses must agree with the rows marked as shown, zero included.
        QCOMPARE(state.visibleCount(), shown.size());
    }

    // The search reads the texts of the interface language.
    void searchFollowsTheLanguage()
    {
        testsupport::TestFolders folders;
        TutorialPageState state;
        state.loadProgress();
        state.setQuery(QStringLiteral("learned"));
        QCOMPARE(shownLessons(state), QStringList{"study"});
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        // The query is still the English word, but no call was made on the state: the language
        // change alone makes it search again, now in the Amharic texts.
        QCOMPARE(shownLessons(state), QStringList());
        const QString amharic = AppMessages::lookup(QStringLiteral("am"), QStringLiteral("guide_study_notes_desc"));
        // Takes the second word of the description, at index 1. With fewer than two words value()
        // returns an empty string, and an empty query would match every lesson, so the next line
        // rules that out.
        const QString word = amharic.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1);
        QVERIFY(!word.isEmpty());
        state.setQuery(word);
        // Checks only that the lesson is among the results, since the same word may stand in the
        // texts of other lessons too.
        QVERIFY2(shownLessons(state).contains(QStringLiteral("study")), qPrintable(word));
        QCOMPARE(lessonRole(state, "study", "title").toString(),
                 AppMessages::lookup(QStringLiteral("am"), QStringLiteral("guide_study_title")));
    }

    // "Continue" from "Grow" with a search: both reset, the first unfinished lesson in table order
    // expanded.
    void continueFindsTheFirstUnfinishedLesson()
    {
        testsupport::TestFolders folders;
        TutorialPageState state;
        state.loadProgress();
        // With "navigate" complete, "study" is the first lesson with work left. The category and
        // the query set next both hide it, so "Continue" has to clear them before it can show it.
        state.toggleGuide(QStringLiteral("navigate"));
        state.selectCategory(QStringLiteral("grow"));
        state.setQuery(QStringLiteral("streak"));
        QCOMPARE(state.continueLearning(), QStringLiteral("study"));
        QCOMPARE(state.selectedCategory(), QStringLiteral("all"));
        QCOMPARE(state.query(), QString());
        QCOMPARE(state.expandedSectionId(), QStringLiteral("study"));
        QCOMPARE(shownLessons(state), allLessons);
        // A chip collapses the expanded lesson; a header tap toggles it.
        state.selectCategory(QStringLiteral("study"));
        QCOMPARE(state.expandedSectionId(), QString());
        // There is one expanded id, so opening "study" replaces "listen"; a second tap on "study"
        // leaves nothing open.
        state.toggleExpanded(QStringLiteral("listen"));
        state.toggleExpanded(QStringLiteral("study"));
        QCOMPARE(state.expandedSectionId(), QStringLiteral("study"));
        state.toggleExpanded(QStringLiteral("study"));
        QCOMPARE(state.expandedSectionId(), QString());
    }

    // Through the window: the page's first look, a step checked off in an open lesson, "Continue"
    // scrolling to its lesson, the empty search and "Show all guides", and the reset's answers.
    void pageThroughTheWindow()
    {
        // The order of these three matters at the end as well: locals are destroyed in reverse, so
        // the window goes before the world and the fixture it was built on.
        Fixture fixture;
        testsupport::ViewWorld world;
        TutorialView view(640, 800); // the five chips fit in a row
        QVERIFY(view.exposed);
        QTRY_VERIFY(view.find(QStringLiteral("tutorialList")));
        QCOMPARE(view.text(QStringLiteral("guidePercent")), QStringLiteral("0%"));
        QCOMPARE(view.text(QStringLiteral("guideProgressText")), QStringLiteral("0 / 23 steps completed"));
        // Nothing is stored yet, so there is nothing to reset; the button is enabled after the
        // first step below and disabled again once the reset is confirmed.
        QVERIFY(!view.find(QStringLiteral("guideResetButton"))->isEnabled());

        QVERIFY(view.tap(QStringLiteral("guideHeader_navigate")));
        // The step is looked for only after the header tap has opened its lesson, and with
        // retries, as the page needs time to build it.
        QTRY_VERIFY(view.find(QStringLiteral("guideStep_navigate_book")));
        QVERIFY(view.tap(QStringLiteral("guideStep_navigate_book")));
        QTRY_COMPARE(view.text(QStringLiteral("guideCount_navigate")), QStringLiteral("1/4"));
        QCOMPARE(storedSteps(), QStringList{"navigate_book"});
        QVERIFY(view.find(QStringLiteral("guideResetButton"))->isEnabled());
        QVERIFY(view.tap(QStringLiteral("guideToggle_navigate")));
        QTRY_COMPARE(view.text(QStringLiteral("guideCount_navigate")), QStringLiteral("4/4"));
        QVERIFY(view.find(QStringLiteral("guideComplete_navigate")));

        // A search that finds nothing, then "Show all guides" (the category too).
        QVERIFY(view.tap(QStringLiteral("guideChip_grow")));
        QVERIFY(view.type(QStringLiteral("guideSearchField"), QStringLiteral("zzzz")));
        QTRY_VERIFY(view.find(QStringLiteral("guideEmptySearch")));
        QVERIFY(view.tap(QStringLiteral("guideShowAll")));
        QTRY_COMPARE(view.state()->visibleCount(), 7);
        QCOMPARE(view.state()->selectedCategory(), QStringLiteral("all"));
        // The search field has to follow the state: clearing the query there must also empty the
        // typed text.
        QCOMPARE(view.find(QStringLiteral("guideSearchField"))->property("text").toString(), QString());

        // "Continue" from "Grow" with a search: the study lesson opens and comes into view near the top.
        QVERIFY(view.tap(QStringLiteral("guideChip_grow")));
        QVERIFY(view.type(QStringLiteral("guideSearchField"), QStringLiteral("streak")));
        // Waits until the filter has taken effect, so that "study" is really hidden when
        // "Continue" is tapped.
        QTRY_COMPARE(view.state()->visibleCount(), 1);
        QVERIFY(view.tap(QStringLiteral("guideContinue")));
        QTRY_COMPARE(view.state()->expandedSectionId(), QStringLiteral("study"));
        QCOMPARE(view.find(QStringLiteral("guideSearchField"))->property("text").toString(), QString());
        QTRY_VERIFY(view.find(QStringLiteral("guideStep_study_select")));
        QQuickItem *list = view.find(QStringLiteral("tutorialList"));
        QTRY_VERIFY(list->property("contentY").toDouble() > 100);
        // The card's top is measured inside the list: in a list 700 high the target is 56, and
        // anything between 52 and 60 passes. The retries cover the scroll.
        QTRY_VERIFY2(qAbs(view.find(QStringLiteral("guideCard_study"))->mapToItem(list, QPointF(0, 0)).y() - 0.08 * list->height()) < 4,
                     "the lesson stands 8 % from the top");

        // The reset: dismissed, cancelled, then confirmed.
        QVERIFY(view.click(QStringLiteral("guideResetButton")));
        QTRY_VERIFY(view.find(QStringLiteral("guideResetCancel")));
        view.key(Qt::Key_Escape);
        QTRY_VERIFY(!view.find(QStringLiteral("guideResetDialog")));
        // The four steps of "navigate" are still done: leaving the dialog with Escape must not
        // reset anything.
        QCOMPARE(view.state()->completedStepCount(), 4);
        QVERIFY(view.click(QStringLiteral("guideResetButton")));
        QTRY_VERIFY(view.find(QStringLiteral("guideResetCancel")));
        QTest::qWait(250);
        QVERIFY(view.click(QStringLiteral("guideResetCancel")));
        QTRY_VERIFY(!view.find(QStringLiteral("guideResetDialog")));
        QCOMPARE(view.state()->completedStepCount(), 4);
        QVERIFY(view.click(QStringLiteral("guideResetButton")));
        QTRY_VERIFY(view.find(QStringLiteral("guideResetConfirm")));
        QTest::qWait(250);
        QVERIFY(view.click(QStringLiteral("guideResetConfirm")));
        QTRY_COMPARE(view.state()->completedStepCount(), 0);
        QCOMPARE(storedSteps(), QStringList());
        QTRY_VERIFY(!view.find(QStringLiteral("guideResetButton"))->isEnabled());
    }

    void allDoneShowsTheMedal()
    {
        Fixture fixture;
        testsupport::ViewWorld world;
        QStringList all;
        // The ids come from the lesson table, so a step added there is covered without a change
        // here. They are stored before the window exists, so the page loads them as its saved
        // progress.
        for (const TutorialGuide::Lesson &lesson : TutorialGuide::lessonTable())
            for (const TutorialGuide::Step &step : lesson.steps)
                all << step.id;
        PreferenceStore::instance().setStringList(TutorialPageState::storeKey, all);
        TutorialView view(800, 900);
        QTRY_VERIFY(view.find(QStringLiteral("tutorialList")));
        QCOMPARE(view.text(QStringLiteral("guidePercent")), QStringLiteral("100%"));
        QCOMPARE(view.text(QStringLiteral("guideProgressText")), QStringLiteral("You completed every lesson!"));
        QVERIFY(!view.find(QStringLiteral("guideContinue")));
        // Each lesson's check follows its title's text, never over it.
        for (const QString &lesson : allLessons) {
            // Looks up and measures both items on every retry, so a layout that is still settling,
            // or an item not yet built, only delays the check.
            auto placed = [&] {
                QQuickItem *title = view.find(QStringLiteral("guideTitle_") + lesson);
                QQuickItem *check = view.find(QStringLiteral("guideComplete_") + lesson);
                if (!title || !check)
                    return false;
                // The title's right padding is not text: a title 200 wide with a padding of 30 has
                // its text end at 170, and the check may start from there.
                const QRectF text = title->mapRectToScene(QRectF(0, 0, title->width() - title->property("rightPadding").toReal(),
                                                                 title->height()));
                const QRectF box = check->mapRectToScene(QRectF(0, 0, check->width(), check->height()));
                // The width test keeps a check that has no size yet from passing.
                return box.width() > 0 && box.left() >= text.right() && !box.intersects(text);
            };
            QTRY_VERIFY2(placed(), qPrintable(lesson));
        }
    }

    // The live-tour card's shimmer crosses its round play button and nothing beyond: the corners of
    // the button's square keep the card's colour through a whole sweep, on the light and the dark theme.
    void shimmerStaysInsideThePlayButton_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shimmerStaysInsideThePlayButton()
    {
        QFETCH(bool, dark);
        Fixture fixture;
        testsupport::ViewWorld world;
        world.colors().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        TutorialView view(800, 900);
        QTRY_VERIFY(view.find(QStringLiteral("tutorialList")));
        QQuickItem *button = view.find(QStringLiteral("guideLiveTourPlay"));
        QVERIFY(button);
        const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        // The whole button must lie inside the window, or the pixels sampled below would fall
        // outside the grabbed image.
        QVERIFY(QRectF(0, 0, 800, 900).contains(box));
        // The reference point lies on the card, 6 pixels left of the button at half its height.
        const QPoint card = QPointF(box.left() - 6, box.center().y()).toPoint();
        // The far edges take -3 where the near ones take 2, because the box's right and bottom
        // edges lie one past its last pixel. For a button from 100 to 156 the samples are at 102
        // and 153, each two pixels in from the outermost pixel, and well outside the circle of
        // radius 28.
        const QList<QPoint> corners{box.topLeft().toPoint() + QPoint(2, 2), box.topRight().toPoint() + QPoint(-3, 2),
                                    box.bottomLeft().toPoint() + QPoint(2, -3), box.bottomRight().toPoint() + QPoint(-3, -3)};
        // One sweep and its pause last 2.7 s; every 50 ms over 3 s sees the band pass each corner.
        for (int sample = 0; sample < 60; ++sample) {
            const QImage shown = view.view.grabWindow();
            // The reference colour is read from the same frame as the corners, so each frame is
            // compared with itself.
            const QColor background = shown.pixelColor(card);
            for (const QPoint &corner : corners) {
                const QColor seen = shown.pixelColor(corner);
                // A difference of up to 3 of 255 in each colour channel is accepted.
                QVERIFY2(qAbs(seen.red() - background.red()) <= 3 && qAbs(seen.green() - background.green()) <= 3
                             && qAbs(seen.blue() - background.blue()) <= 3,
                         qPrintable(QStringLiteral("sample %1 at %2,%3: %4 over the card's %5")
                                        .arg(sample).arg(corner.x()).arg(corner.y()).arg(seen.name(), background.name())));
            }
            QTest::qWait(50);
        }
    }

    // In Amharic at the narrowest window the page's long title is whole (it shrinks before it is cut).
    void amharicTitleFitsANarrowWindow()
    {
        Fixture fixture;
        testsupport::ViewWorld world;
        // Set before the window is built, so the title is laid out in Amharic from the start.
        world.colors().setAppLanguage(QStringLiteral("am"));
        TutorialView view(420, 860);
        QTRY_VERIFY(view.find(QStringLiteral("tutorialList")));
        QQuickItem *title = view.find(QStringLiteral("tutorialTitle"));
        // Makes sure that the Amharic text is the one being measured; a shorter title could fit
        // and prove nothing.
        QCOMPARE(title->property("text").toString(), AppMessages::lookup(QStringLiteral("am"), QStringLiteral("how_to_use_app")));
        QVERIFY(!title->property("truncated").toBool());
    }

    // The live tour: the stack becomes one reader route, "HomePage", which tours.
    void liveTourReplacesTheStack()
    {
        VELTRANE_SKIP_ON_AMHARIC_SAMPLE();
        Fixture fixture;
        testsupport::ViewWorld world;
        world.loadReading();
        // The tour must start from the button even when this flag says that the tutorial has been
        // seen.
        PreferenceStore::instance().setBool(QStringLiteral("has_seen_tutorial"), true);
        TutorialView view(800, 900);
        QTRY_VERIFY(view.find(QStringLiteral("tutorialList")));
        QVERIFY(view.tap(QStringLiteral("guideLiveTour")));
        QTRY_VERIFY(view.find(QStringLiteral("homePage")));
        QQuickItem *navigator = view.find(QStringLiteral("appNavigator"));
        // A depth of 1 shows that the reader replaced the tutorial page; pushed on top of it, it
        // would make the stack deeper.
        QTRY_COMPARE(navigator->property("depth").toInt(), 1);
        QCOMPARE(navigator->property("currentRouteName").toString(), QStringLiteral("HomePage"));
        // The tour's card gets 15 s to appear in place of the macro's usual 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(view.find(QStringLiteral("tourCard")), 15000);
        QVERIFY(!view.findAnywhere(QStringLiteral("tutorialPage")));
    }
};

// The .moc file is included after the class because the Q_OBJECT class is declared in a source
// file, and its generated code needs the full declaration.
VELTRANE_TEST_MAIN(TestTutorial)
#include "tst_tutorial.moc"
