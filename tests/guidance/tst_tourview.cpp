// The interactive tour over the reader page, offscreen, driven through the window as a person drives
// it: every step by Next and back, each cut-out around its control (inflated by 9, 4 pixels inside
// the window), the card's counter and buttons, a tap on the spotlight and on the scrim, the verse
// selected for the selection step, resizes during a step, the language switch on the card, and the
// end of the tour. With the bottom bar (800 x 900) and with the desktop toolbar (1280 x 720).

#include "../readerpage/ReaderPageFixture.h"
#include "ViewFixture.h"
#include "pages/splash/SplashScreenState.h"
#include "providers/ColorProvider.h"
#include "services/AppRatingService.h"
#include "widgets/support/ReaderPrompts.h"
#include "widgets/tour/TourKeys.h"

#include <QQuickItem>

using namespace readerpage;

namespace {
struct TourWorld
{
    Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *provider = nullptr;
    // kjv: the reader on the KJV text, which has no audio.
    explicit TourWorld(bool kjv = false)
    {
        if (kjv && !Fixture::installKjv())
            qWarning("the build has no KJV text");
        provider = &views.loadReading(kjv ? QStringLiteral("KJV") : QString());
    }
};

class TourView : public testsupport::ViewWindow
{
public:
    TourView(int width, int height) : ViewWindow(QStringLiteral("readerpage/ReaderHarness.qml"), width, height)
    {
        const QVariantMap properties{{QStringLiteral("startTour"), true}};
        QMetaObject::invokeMethod(root(), "openReader", Q_ARG(QVariant, properties));
    }
    QString counter() const { return text(QStringLiteral("tourCounter")); }
    // The cut-out the spotlight covers; empty when the step shows none.
    QRectF cutOut() const
    {
        QQuickItem *spot = find(QStringLiteral("tourSpotlight"));
        return spot ? spot->mapRectToScene(QRectF(0, 0, spot->width(), spot->height())) : QRectF();
    }
    QRectF rectOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }
    // The rectangle inflated by 9 and kept 4 pixels inside the window.
    QRectF expectedCut(const QRectF &target) const
    {
        const QRectF inside(4, 4, view.width() - 8, view.height() - 8);
        return target.adjusted(-9, -9, 9, 9).intersected(inside);
    }
    // The app bar's 30-pixel circle buttons stand centred in their slots.
    QRectF circleIn(const QString &slot) const
    {
        const QRectF rect = rectOf(slot);
        return QRectF(rect.center() - QPointF(15, 15), QSizeF(30, 30));
    }
    bool next() { return click(QStringLiteral("tourNext")); }
    // Clicks the card's button and waits until the counter has moved: the next click then sees the
    // card of the step it is on.
    bool step(const QString &button)
    {
        const QString before = counter();
        return click(button) && QTest::qWaitFor([&] { return counter() != before; }, 10000);
    }
    bool goToStep(int number)
    {
        for (int guard = 0; guard < 12 && counter() != stepText(number); ++guard) {
            if (!step(QStringLiteral("tourNext")))
                return false;
        }
        return counter() == stepText(number);
    }
    static QString stepText(int number) { return QStringLiteral("Step %1 of 12").arg(number); }
    bool tourShown() const { return find(QStringLiteral("tourCard")) != nullptr; }
};

// The reader's prompts on, offline (no thank-you), with a short pause, as a first run meets them; the
// splash screen ready at once. All as before when it goes.
struct FirstRunPrompts
{
    const QByteArray accountServer = qgetenv("VELTRANE_ACCOUNT_SERVER_BASE");
    FirstRunPrompts()
    {
        qputenv("VELTRANE_ACCOUNT_SERVER_BASE", "http://127.0.0.1:9");
        ReaderPrompts::setPauseForTests(std::chrono::milliseconds(50));
        ReaderPrompts::setEnabled(true);
        SplashScreenState::setReadiness([] { return true; });
    }
    ~FirstRunPrompts()
    {
        ReaderPrompts::setEnabled(false);
        ReaderPrompts::setPauseForTests(std::nullopt);
        SplashScreenState::setReadiness({});
        if (accountServer.isNull())
            qunsetenv("VELTRANE_ACCOUNT_SERVER_BASE");
        else
            qputenv("VELTRANE_ACCOUNT_SERVER_BASE", accountServer);
    }
};

bool near(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < 1.5 && qAbs(a.y() - b.y()) < 1.5 && qAbs(a.width() - b.width()) < 1.5
           && qAbs(a.height() - b.height()) < 1.5;
}
QString describe(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
#define COMPARE_RECT(actual, expected)                                                                              \
    QTRY_VERIFY2(near((actual), (expected)), qPrintable(describe(actual) + " != " + describe(expected)))
} // namespace

class TestTourView : public QObject
{
    Q_OBJECT

private slots:
    void init() { VELTRANE_SKIP_ON_AMHARIC_SAMPLE(); }

    // Every step by Next with the bottom bar: what each points at, the counter, Back from step 2,
    // "Get Started" on the last step; the tour stored as seen before it shows.
    void stepsWithTheBottomBar()
    {
        TourWorld world;
        TourView tour(800, 900);
        QVERIFY(tour.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(tour.tourShown(), 15000);
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("has_seen_tutorial")), std::optional<bool>(true));
        QTRY_COMPARE(tour.text(QStringLiteral("bookChapterText")), genesis1);
        QCOMPARE(tour.counter(), TourView::stepText(1));
        QCOMPARE(tour.text(QStringLiteral("tourTitle")), QStringLiteral("Welcome to the Veltrane"));
        QVERIFY(!tour.find(QStringLiteral("tourBack")));
        QVERIFY(!tour.find(QStringLiteral("tourSpotlight")));
        QVERIFY(!tour.find(QStringLiteral("tourTapHint")));
        QCOMPARE(TourKeys::active(), true);
        // Without a cut-out the scrim covers the whole window.
        COMPARE_RECT(tour.rectOf(QStringLiteral("tourScrim")), QRectF(0, 0, 800, 900));
        // The reader lies dimmed under it.
        QTRY_VERIFY(tour.view.grabWindow().pixelColor(400, 600).lightnessF() < 0.5);

        // Step 2: the second of the bottom bar's five tabs.
        QVERIFY(tour.next());
        QTRY_COMPARE(tour.counter(), TourView::stepText(2));
        const QRectF bar = tour.rectOf(QStringLiteral("bottomNavigationBar"));
        const double tab = (bar.width() - 16) / 5;
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(QRectF(bar.left() + 8 + tab, bar.top(), tab, bar.height())));
        QVERIFY(tour.find(QStringLiteral("tourTapHint")));
        QVERIFY(tour.click(QStringLiteral("tourBack")));
        QTRY_COMPARE(tour.counter(), TourView::stepText(1));
        QVERIFY(tour.goToStep(3));

        const QList<std::pair<int, QRectF>> targets{
            {3, tour.rectOf(QStringLiteral("bookChapterPill"))},
            {4, tour.rectOf(QStringLiteral("versionPill"))},
            {5, tour.circleIn(QStringLiteral("splitViewButton"))},
            {6, tour.rectOf(QStringLiteral("searchPill"))},
        };
        for (const auto &[step, target] : targets) {
            QVERIFY(tour.goToStep(step));
            COMPARE_RECT(tour.cutOut(), tour.expectedCut(target));
            // The card lies beside the cut-out, not over it.
            QTRY_VERIFY(!tour.rectOf(QStringLiteral("tourCard")).intersects(tour.cutOut()));
        }

        // Step 7: a band inside the reading area.
        QVERIFY(tour.goToStep(7));
        const QRectF area = tour.rectOf(QStringLiteral("readingArea"));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(QRectF(area.left() + 12, area.top() + 0.14 * area.height(), area.width() - 24,
                                                            std::clamp(0.3 * area.height(), 120.0, 190.0))));
        QVERIFY(!world.provider->hasSelectedVerses());

        // Step 8 selects the first loaded verse and points at the selection toolbar.
        QVERIFY(tour.goToStep(8));
        QTRY_COMPARE(world.provider->selectedVerses(), QList<Verse>{world.provider->verses().first()});
        QTRY_VERIFY(tour.find(QStringLiteral("selectionToolbar")));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.rectOf(QStringLiteral("selectionToolbar"))));
        // Back to 7 clears it, 8 again selects it, 9 clears it.
        QVERIFY(tour.click(QStringLiteral("tourBack")));
        QTRY_VERIFY(!world.provider->hasSelectedVerses());
        QVERIFY(tour.goToStep(8));
        QTRY_VERIFY(world.provider->hasSelectedVerses());
        QVERIFY(tour.goToStep(9));
        QTRY_VERIFY(!world.provider->hasSelectedVerses());
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.circleIn(QStringLiteral("historyButton"))));

        // Step 10: a band over the chapter navigation row; 11: the audio button (Genesis 1 has audio).
        QVERIFY(tour.goToStep(10));
        const QRectF row = tour.rectOf(QStringLiteral("chapterNavigation"));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(QRectF(row.left() + 8, row.bottom() - 106, row.width() - 16, 88)));
        QVERIFY(tour.goToStep(11));
        QTRY_VERIFY(tour.find(QStringLiteral("audioPill")));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.rectOf(QStringLiteral("audioPill"))));

        // A tap on the spotlight is Next; the last step has no cut-out and finishes with "Get Started".
        QVERIFY(tour.click(QStringLiteral("tourSpotlight")));
        QTRY_COMPARE(tour.counter(), TourView::stepText(12));
        QTRY_VERIFY(!tour.find(QStringLiteral("tourSpotlight")));
        QCOMPARE(tour.text(QStringLiteral("tourNext")), QStringLiteral("Get Started"));
        PreferenceStore::instance().remove(QStringLiteral("has_seen_tutorial"));
        QVERIFY(tour.next());
        QTRY_VERIFY(!tour.tourShown());
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("has_seen_tutorial")), std::optional<bool>(true));
        QCOMPARE(TourKeys::active(), false);
        QCOMPARE(TourKeys::attachedCount(), 0);
        // The reader takes taps again.
        QVERIFY(tour.click(QStringLiteral("nextChapterPill")));
        QTRY_COMPARE(tour.text(QStringLiteral("bookChapterText")), QStringLiteral("ኦሪት ዘፍጥረት 2"));
    }

    // The scrim takes taps and the wheel and does nothing; a verse selected before stays on step 8 and
    // hides the chapter row (steps 10 and 11 centred); Skip clears the selection and ends the tour.
    void scrimSelectionAndSkip()
    {
        TourWorld world;
        TourView tour(800, 900);
        QTRY_VERIFY_WITH_TIMEOUT(tour.tourShown(), 15000);
        QTRY_COMPARE(tour.text(QStringLiteral("bookChapterText")), genesis1);
        QVERIFY(tour.goToStep(3));
        const QPointF pill = tour.rectOf(QStringLiteral("nextChapterPill")).center();
        QVERIFY(!pill.isNull());
        QTest::mouseClick(&tour.view, Qt::LeftButton, {}, pill.toPoint());
        tour.wheel(tour.rectOf(QStringLiteral("readingArea")).center(), -5);
        QTest::qWait(300);
        QCOMPARE(tour.counter(), TourView::stepText(3));
        QCOMPARE(tour.text(QStringLiteral("bookChapterText")), genesis1);

        const Verse chosen = world.provider->verses().at(2);
        world.provider->toggleVerse(false, chosen);
        QVERIFY(tour.goToStep(8));
        QTest::qWait(200);
        QCOMPARE(world.provider->selectedVerses(), QList<Verse>{chosen});
        QVERIFY(tour.click(QStringLiteral("tourSkip")));
        QTRY_VERIFY(!tour.tourShown());
        QVERIFY(!world.provider->hasSelectedVerses());
        QCOMPARE(TourKeys::attachedCount(), 0);
    }

    // Escape skips the tour from any step, as the card's close button does, with the bottom bar and
    // with the desktop toolbar: the tour's selection goes and the reader has the keys again.
    void escapeSkipsTheTour_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("step");
        QTest::newRow("bottom bar, welcome") << QSize(800, 900) << 1;
        QTest::newRow("desktop toolbar, selection step") << QSize(1280, 720) << 8;
    }
    void escapeSkipsTheTour()
    {
        QFETCH(QSize, size);
        QFETCH(int, step);
        TourWorld world;
        TourView tour(size.width(), size.height());
        QTRY_VERIFY_WITH_TIMEOUT(tour.tourShown(), 15000);
        QVERIFY(tour.goToStep(step));
        if (step == 8)
            QTRY_VERIFY(world.provider->hasSelectedVerses());
        tour.key(Qt::Key_Escape);
        QTRY_VERIFY(!tour.tourShown());
        QVERIFY(!world.provider->hasSelectedVerses());
        QCOMPARE(TourKeys::attachedCount(), 0);
        const int chapter = world.provider->currentIndex();
        tour.key(Qt::Key_Right);
        QTRY_COMPARE(world.provider->currentIndex(), chapter + 1);
    }

    // A chapter without audio (the KJV has none): step 11 points at a 104 x 54 box on the navigation band. A verse
    // selected hides the chapter row: steps 10 and 11 are centred on a full scrim.
    void audioBoxAndHiddenChapterRow()
    {
        TourWorld world(true);
        TourView tour(800, 900);
        QTRY_VERIFY_WITH_TIMEOUT(tour.tourShown(), 15000);
        QTRY_COMPARE(tour.text(QStringLiteral("bookChapterText")), QStringLiteral("Genesis 1"));
        QVERIFY(tour.goToStep(11));
        QTRY_VERIFY(!tour.find(QStringLiteral("audioPill")));
        const QRectF row = tour.rectOf(QStringLiteral("chapterNavigation"));
        const QRectF band(row.left() + 8, row.bottom() - 106, row.width() - 16, 88);
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(QRectF(band.center() - QPointF(52, 27), QSizeF(104, 54))));

        world.provider->toggleVerse(false, world.provider->verses().first());
        QTRY_VERIFY(!tour.find(QStringLiteral("tourSpotlight")));
        QVERIFY(tour.find(QStringLiteral("tourScrim")));
        QVERIFY(tour.click(QStringLiteral("tourBack")));
        QTRY_COMPARE(tour.counter(), TourView::stepText(10));
        // The card moves to the centre with an animation: a slow machine may take longer than a frame.
        QTRY_VERIFY(qAbs(tour.rectOf(QStringLiteral("tourCard")).center().y() - 450) < 2);
        QVERIFY(!tour.find(QStringLiteral("tourSpotlight")));
    }

    // The desktop toolbar stands in place of the app bar: the steps point at its controls, step 2 is
    // centred (no bottom bar). Resizing moves the cut-out with the control and keeps the step.
    void desktopToolbarAndResizes()
    {
        TourWorld world;
        TourView tour(1280, 720);
        QTRY_VERIFY_WITH_TIMEOUT(tour.tourShown(), 15000);
        QTRY_VERIFY(tour.find(QStringLiteral("desktop-reader-toolbar")));
        QVERIFY(!tour.find(QStringLiteral("tourSpotlight")));
        QVERIFY(tour.goToStep(2));
        QTest::qWait(200);
        QVERIFY(!tour.find(QStringLiteral("tourSpotlight")));

        const QList<std::pair<int, QString>> targets{
            {3, QStringLiteral("desktop-book-picker")},
            {4, QStringLiteral("desktop-version-picker")},
            {5, QStringLiteral("desktopSplitButton")},
            {6, QStringLiteral("desktopSearchButton")},
            {9, QStringLiteral("desktopHistoryButton")},
        };
        for (const auto &[step, name] : targets) {
            QVERIFY(tour.goToStep(step));
            COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.rectOf(name)));
        }

        // Step 4 across the layouts: toolbar, app bar, toolbar again.
        for (int i = 0; i < 5; ++i) // back from 9 to 4
            QVERIFY(tour.step(QStringLiteral("tourBack")));
        QCOMPARE(tour.counter(), TourView::stepText(4));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.rectOf(QStringLiteral("desktop-version-picker"))));
        tour.resize(800, 720);
        QTRY_VERIFY(tour.find(QStringLiteral("versionPill")));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.rectOf(QStringLiteral("versionPill"))));
        tour.resize(1280, 720);
        QTRY_VERIFY(tour.find(QStringLiteral("desktop-version-picker")));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(tour.rectOf(QStringLiteral("desktop-version-picker"))));
        QCOMPARE(tour.counter(), TourView::stepText(4));

        // Step 7: the band follows the reading area's new size.
        QVERIFY(tour.goToStep(7));
        const QRectF before = tour.cutOut();
        tour.resize(1100, 650);
        QTRY_VERIFY(!near(tour.cutOut(), before));
        const QRectF area = tour.rectOf(QStringLiteral("readingArea"));
        COMPARE_RECT(tour.cutOut(), tour.expectedCut(QRectF(area.left() + 12, area.top() + 0.14 * area.height(), area.width() - 24,
                                                            std::clamp(0.3 * area.height(), 120.0, 190.0))));
        QCOMPARE(tour.counter(), TourView::stepText(7));
    }

    // A first run (nothing stored) tours in the desktop workspace the splash screen opens; the next
    // start does not.
    void firstRunToursAndTheNextStartNot()
    {
        TourWorld world;
        SplashScreenState::setReadiness([] { return true; });
        testsupport::ViewWindow shell(QStringLiteral("shell/ShellHarness.qml"), 1280, 800);
        QVERIFY(shell.exposed);
        shell.call("openSplash");
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("desktopWorkspace")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("tourCard")), 15000);
        QVERIFY(shell.find(QStringLiteral("desktopSidebar")));
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("has_seen_tutorial")), std::optional<bool>(true));
        QVERIFY(shell.click(QStringLiteral("tourSkip")));
        QTRY_VERIFY(!shell.find(QStringLiteral("tourCard")));

        shell.call("openSplash");
        QTRY_VERIFY(shell.find(QStringLiteral("splashScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("desktopWorkspace")), 5000);
        QCOMPARE(shell.find(QStringLiteral("desktopWorkspace"))->property("showTour").toBool(), false);
        QTest::qWait(1000);
        QVERIFY(!shell.find(QStringLiteral("tourCard")));
        SplashScreenState::setReadiness({});
    }

    // A first run with the reader's prompts on: the rating prompt, due on a new installation, neither
    // shows over the tour nor after it; the tour is the one thing of that start. The next start brings
    // it, once the reader is in front with no sheet over it and has been left alone a moment.
    void firstRunLeavesThePromptsToTheNextStart()
    {
        TourWorld world;
        const FirstRunPrompts prompts;
        QVERIFY(AppRatingService::shouldPrompt());
        testsupport::ViewWindow shell(QStringLiteral("shell/ShellHarness.qml"), 1280, 720);
        QVERIFY(shell.exposed);
        shell.call("openSplash");
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("tourCard")), 15000);
        QTest::qWait(1500); // the load has finished long since; the prompts would have shown by now
        QVERIFY(shell.find(QStringLiteral("tourCard")));
        QVERIFY(!shell.find(QStringLiteral("ratingRateButton")));
        QVERIFY(shell.click(QStringLiteral("tourNext")));
        QVERIFY(shell.click(QStringLiteral("tourSkip")));
        QTRY_VERIFY(!shell.find(QStringLiteral("tourCard")));
        QTest::qWait(int(3 * ReaderPrompts::idleMoment.count()));
        QVERIFY(!shell.find(QStringLiteral("ratingRateButton")));
        QVERIFY(!shell.find(QStringLiteral("supportInvitationSupportButton")));
        QVERIFY(!PreferenceStore::instance().contains(AppRatingService::lastPromptDayKey));

        // The next start: a sheet opened at once keeps the prompt away while it is open.
        shell.call("openSplash");
        QTRY_VERIFY(shell.find(QStringLiteral("splashScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(!shell.find(QStringLiteral("splashScreen")) && shell.find(QStringLiteral("desktop-book-picker")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("desktopHistoryButton")), 15000);
        QVERIFY(!shell.find(QStringLiteral("tourCard")));
        QVERIFY(shell.click(QStringLiteral("desktopHistoryButton")));
        QTRY_VERIFY(shell.find(QStringLiteral("historySearch")));
        QTest::qWait(int(2 * ReaderPrompts::idleMoment.count()));
        QVERIFY(!shell.find(QStringLiteral("ratingNotNowButton")));
        QVERIFY(!PreferenceStore::instance().contains(AppRatingService::lastPromptDayKey));
        shell.key(Qt::Key_Escape);
        QTRY_VERIFY(!shell.find(QStringLiteral("historySearch")));
        // The pointer goes back to the text (a button's tip would lie over the reader while it rests there).
        QQuickItem *text = shell.find(QStringLiteral("readingArea"));
        QVERIFY(text);
        QTest::mouseMove(&shell.view, text->mapToScene(QPointF(text->width() / 2, text->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("ratingNotNowButton")), 10000);
        QVERIFY(shell.click(QStringLiteral("ratingNotNowButton")));
        QTRY_VERIFY(!shell.find(QStringLiteral("ratingNotNowButton")));
    }

    // A first run at 1280 x 720 and at 800 x 900 with the rating prompt due: the tour closed by Escape,
    // the pointer goes on to "Today" (the sidebar's, the bottom bar's) and clicks it a moment later;
    // Today opens at the first click, and nothing else opens.
    void firstClickAfterTheTour_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("delay");
        for (const QSize size : {QSize(1280, 720), QSize(800, 900)})
            for (const int delay : {500, 1500, 3000})
                QTest::addRow("%dx%d after %d ms", size.width(), size.height(), delay) << size << delay;
    }
    void firstClickAfterTheTour()
    {
        QFETCH(QSize, size);
        QFETCH(int, delay);
        TourWorld world;
        const FirstRunPrompts prompts;
        testsupport::ViewWindow shell(QStringLiteral("shell/ShellHarness.qml"), size.width(), size.height());
        QVERIFY(shell.exposed);
        shell.call("openSplash");
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("tourCard")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("bookChapterText")) || shell.find(QStringLiteral("desktop-book-picker")), 15000);

        const bool desktop = size.width() >= 1000;
        const QString todayName = desktop ? QStringLiteral("sidebar-button-Today") : QStringLiteral("navItem0");
        QQuickItem *today = shell.find(todayName);
        QVERIFY2(today, qPrintable(todayName));
        shell.key(Qt::Key_Escape);
        QTRY_VERIFY(!shell.find(QStringLiteral("tourCard")));
        const QPointF to = today->mapToScene(QPointF(today->width() / 2, today->height() / 2));
        QTest::mouseMove(&shell.view, to.toPoint());
        QTest::qWait(delay);
        QVERIFY(shell.click(today));
        QTRY_VERIFY_WITH_TIMEOUT(shell.find(QStringLiteral("todayPage")), 15000);
        QTest::qWait(int(2 * ReaderPrompts::idleMoment.count()));
        QVERIFY(!shell.find(QStringLiteral("ratingNotNowButton")));
        QVERIFY(!shell.find(QStringLiteral("supportInvitationSupportButton")));
    }

    // "አማርኛ" on the card switches the interface language: the card's texts follow at once.
    void languageSwitchOnTheCard()
    {
        TourWorld world;
        TourView tour(800, 900);
        QTRY_VERIFY_WITH_TIMEOUT(tour.tourShown(), 15000);
        QVERIFY(tour.click(QStringLiteral("tourLanguage_am")));
        QTRY_COMPARE(world.views.colors().appLanguage(), QStringLiteral("am"));
        QTRY_COMPARE(tour.text(QStringLiteral("tourTitle")), AppMessages::lookup(QStringLiteral("am"), QStringLiteral("welcome_tour_title")));
        QCOMPARE(tour.text(QStringLiteral("tourDescription")), AppMessages::lookup(QStringLiteral("am"), QStringLiteral("welcome_tour_desc")));
        QVERIFY(tour.next());
        QTRY_VERIFY(tour.counter().contains(QLatin1String(" 2 ")));
        QCOMPARE(tour.text(QStringLiteral("tourTitle")), AppMessages::lookup(QStringLiteral("am"), QStringLiteral("bible_tab_tour_title")));
        QVERIFY(tour.click(QStringLiteral("tourLanguage_en")));
        QTRY_COMPARE(tour.counter(), TourView::stepText(2));
    }
};

VELTRANE_TEST_MAIN(TestTourView)
#include "tst_tourview.moc"
