// The streak's views offscreen: the summary card, the restore dialog, the statistics page embedded
// and as a page, and the share sheet with the image it draws and hands over.

#include "RecordingShareService.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/streak/StreakSharePreviewSheetState.h"
#include "pages/streak/StreakStatsPageState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "providers/ColorProvider.h"
#include "styles/Appearance.h"
#include "l10n/AppMessages.h"
#include "services/StreakService.h"
#include "widgets/common/MessageHost.h"
#include "widgets/streak/StreakLevel.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// The fixed day the tests count from: stored dates are offsets from it and StreakViewsWorld sets
// the clock to it, so "3 days ago" gives the same result whatever the real date is.
const QDate streakToday(2025, 3, 10);

// The stored streak: `current` days up to `lastRead` days ago (0: today), and a loss record when
// `lostDays` is 2 or more.
void storeStreak(int current, int longest, int total, int lastRead = 0, int lostDays = 0, int chances = 3, int lostAgo = 3)
{
    // The store is a shared instance, so a test builds its StreakViewsWorld before calling this;
    // otherwise the values would not land in that test's own folders. A second call overwrites the
    // counts, which is how a test changes the streak under an open page.
    PreferenceStore &store = PreferenceStore::instance();
    // With current 0 neither date is written, so the views meet a store that has no last read day
    // rather than one with an odd date.
    if (current > 0) {
        store.setString(StreakService::lastReadDateKey, Clock::dayText(streakToday.addDays(-lastRead)));
        // Both ends of the streak count, hence the + 1: 7 days read up to today start on 4 March
        // and end on 10 March. With 12 days read up to yesterday the start is 26 February and the
        // end 9 March.
        store.setString(StreakService::streakStartDateKey, Clock::dayText(streakToday.addDays(-lastRead - current + 1)));
    }
    store.setInt(StreakService::currentStreakKey, current);
    store.setInt(StreakService::longestStreakKey, longest);
    store.setInt(StreakService::totalReadDaysKey, total);
    // Below 2 lost days the loss keys, and with them the chances argument, are left unwritten. A
    // loss stored by an earlier call in the same test therefore stays in place.
    if (lostDays >= 2) {
        store.setInt(StreakService::streakBeforeLossKey, lostDays);
        store.setString(StreakService::lastStreakLostDateKey, Clock::dayText(streakToday.addDays(-lostAgo)));
        store.setInt(StreakService::streakRestoreChancesKey, chances);
    }
}

// An empty store in its own folders, the clock on streakToday, and the appearance provided to QML.
struct StreakViewsWorld
{
    // Members are built in this order and destroyed in reverse, so the folders exist before the
    // view world and outlast it.
    TestFolders folders;
    ViewWorld view;

    // Runs after both members are built. At 9:00, a test that moves the clock on by 24 hours lands
    // at 9:00 the next day, exactly one date later.
    StreakViewsWorld() { Clock::setNowForTests(QDateTime(streakToday, QTime(9, 0))); }
    // The test clock is global state, so it is given back here even when a failed check leaves the
    // test early.
    ~StreakViewsWorld() { Clock::resetForTests(); }
};

// The streak harness in a window, with what the streak's views hold.
class StreakHarness : public ViewWindow
{
public:
    explicit StreakHarness(int width = 420, int height = 860)
        : ViewWindow(QStringLiteral("streak/StreakHarness.qml"), width, height)
    {
    }
    // Looked up on the root at each call instead of being kept, so the result may be null;
    // opened() and gone() both accept that.
    QObject *dialog() const { return root()->property("restoreDialog").value<QObject *>(); }
    QStringList dialogEvents() const { return root()->property("dialogEvents").toStringList(); }
    StreakStatsPageState *pageState() const
    {
        // Null comes back when the page is not in the window, and also when its pageState property
        // holds another type. Callers wait for an item of the page before they use the pointer.
        QQuickItem *page = find(QStringLiteral("streakStatsPage"));
        return page ? page->property("pageState").value<StreakStatsPageState *>() : nullptr;
    }
    QObject *shareSheet() const
    {
        QQuickItem *page = find(QStringLiteral("streakStatsPage"));
        return page ? page->property("shareSheet").value<QObject *>() : nullptr;
    }
    // Not the opposite of gone(): while a Qt Quick popup runs its enter or exit transition it is
    // visible but not opened, so both are false. Waiting for either one thus waits for the
    // transition to end. A null popup counts as gone and not as opened.
    static bool opened(QObject *popup) { return popup && popup->property("opened").toBool(); }
    static bool gone(QObject *popup) { return !popup || !popup->property("visible").toBool(); }
    // A restore dialog is open and has grown into place (a click lands where its buttons will stay).
    bool dialogSettled() const
    {
        QQuickItem *body = find(QStringLiteral("streakRestoreBody"));
        // An exact comparison works because an animation ends on its target value. A missing body
        // gives false, so QTRY_VERIFY keeps polling until the dialog has been created.
        return body && body->scale() == 1.0;
    }
};

QString shownMessage()
{
    // With no message showing, the missing "text" entry becomes an empty string, which the waiting
    // comparisons simply poll past.
    return MessageHost::instance().current().value(QStringLiteral("text")).toString();
}

QString levelIconOf(QQuickItem *item)
{
    // A missing item gives an empty name, so the comparison fails with a readable difference
    // instead of dereferencing null.
    return item ? item->property("name").toString() : QString();
}

// The colour of the card's diagonal gradient at a point of the card (w x h).
QColor gradientAt(bool readToday, double x, double y, double w, double h)
{
    // Projects the point onto the diagonal from the top left to the bottom right corner, giving 0
    // at the start, 0.5 at the centre and 1 at the end. On a 300 x 400 card the point (10, 200)
    // gives (3000 + 80000) / 250000 = 0.332.
    const double t = (x * w + y * h) / (w * w + h * h);
    const QList<QColor> stops = readToday ? QList<QColor>{QColor(0x004D60), QColor(0x006773), QColor(0xFF8C00)}
                                          : QList<QColor>{QColor(0x2C2C2E), QColor(0x333335), QColor(0x3A3A3C)};
    // The three stops sit at 0, 0.5 and 1. From t = 0.5 on the second pair is used, so from + 1 is
    // at most 2 and stays inside the list even at t = 1.
    const int from = t < 0.5 ? 0 : 1;
    // Stretches the position within the chosen half to 0..1. For t = 0.332 it is 0.664, and the
    // read-today green goes from 77 towards 103, giving 77 + 26 * 0.664, rounded to 94.
    const double f = (t - from * 0.5) / 0.5;
    const auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    const QColor a = stops.at(from), b = stops.at(from + 1);
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

bool near(const QColor &a, const QColor &b)
{
    // Each channel may differ by up to 4, which leaves room for rounding in the drawing. Alpha is
    // not compared, so a transparent pixel has to be checked separately.
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 && std::abs(a.blue() - b.blue()) <= 4;
}
} // namespace

// Qt Test runs the private slots as tests, once per row where a slot of the same name ending in
// _data fills a table. Tests that show views build the world first and the harness last, so the
// window is destroyed while the folders, the store and the test clock are still there.
class TestStreakViews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each row. A failing check returns from the test at
    // once, so a reset at the end of inAmharic could be skipped and leave Amharic on for the tests
    // that follow.
    void cleanup() { AppMessages::instance().setLanguage(QStringLiteral("en")); }

    void summaryCard_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("lostDays");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("restoreOffered");
        QTest::newRow("empty store") << 0 << 0 << "menu_book" << "Pending" << false;
        QTest::newRow("7 days") << 7 << 0 << "bolt" << "Active" << false;
        QTest::newRow("100 days") << 100 << 0 << "workspace_premium" << "Active" << false;
        // This row and the next differ in the current streak alone: the restore is offered on the
        // first day after a loss and withdrawn on the second.
        QTest::newRow("1 day after a loss") << 1 << 5 << "local_fire_department" << "Active" << true;
        QTest::newRow("2 days after a loss") << 2 << 5 << "local_fire_department" << "Active" << false;
    }
    void summaryCard()
    {
        QFETCH(int, current);
        QFETCH(int, lostDays);
        QFETCH(QString, icon);
        QFETCH(QString, status);
        QFETCH(bool, restoreOffered);
        StreakViewsWorld world;
        // The empty row leaves the store untouched instead of writing zeros. For the others the
        // numbers are made consistent with the loss: 1 day after losing 5 gives a longest streak
        // of 5 and a total of 6, the same sums the comparisons below expect.
        if (current > 0)
            storeStreak(current, std::max(current, lostDays), current + lostDays, 0, lostDays);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openWidget");
        QTRY_VERIFY(h.find("streakWidgetCard"));
        QCOMPARE(h.text("streakWidgetCurrent"), QString::number(current));
        QCOMPARE(h.text("streakWidgetLongestValue"), QString::number(current > 0 ? std::max(current, lostDays) : 0));
        QCOMPARE(h.text("streakWidgetTotalValue"), QString::number(current > 0 ? current + lostDays : 0));
        QCOMPARE(h.text("streakWidgetStatusLabel"), status);
        QCOMPARE(levelIconOf(h.find("streakWidgetLevelIcon")), icon);
        // find() returning null serves as the proof of absence, so the button has to be missing
        // from the window, not just disabled.
        QCOMPARE(h.find("streakWidgetRestore") != nullptr, restoreOffered);

        QVERIFY(h.click("streakWidgetCard"));
        // The harness item around the widget counts the taps, which shows that a click on the card
        // reaches its host, and reaches it once.
        QTRY_COMPARE(h.find("hostedWidget")->parentItem()->property("taps").toInt(), 1);
    }

    // The card's restore: the dialog restores, and the card reads the streak again.
    void theCardReloadsAfterARestore()
    {
        StreakViewsWorld world;
        storeStreak(1, 5, 6, 0, 5);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openWidget");
        QTRY_VERIFY(h.find("streakWidgetRestore"));
        QVERIFY(h.click("streakWidgetRestore"));
        QTRY_VERIFY(h.dialogSettled());
        QVERIFY(h.click("streakRestoreConfirm"));
        // The streak goes from 1 to the 5 days stored from before the loss; the current day is not
        // added to make 6. The wait is needed because the card reads the store again after the
        // dialog has done its work.
        QTRY_COMPARE(h.text("streakWidgetCurrent"), QString("5"));
        QVERIFY(!h.find("streakWidgetRestore"));
        QCOMPARE(shownMessage(), QString("Streak restored successfully! 🎉"));
    }

    void restoreDialogRestores()
    {
        StreakViewsWorld world;
        // The last argument leaves 2 chances, which shows up twice below: as the number in the
        // offer and as the two filled hearts out of three.
        storeStreak(1, 5, 6, 0, 5, 2);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openRestoreDialog");
        QTRY_VERIFY(h.dialogSettled());
        QCOMPARE(h.text("streakRestoreTitle"), QString("Restore Your Streak?"));
        QCOMPARE(h.text("streakRestoreLostDays"), QString("5 days"));
        QCOMPARE(h.text("streakRestoreOffer"),
                 QString("You can restore your 5-day streak! This will use one of your 2 remaining chances."));
        QStringList hearts;
        for (int i = 0; i < 3; ++i)
            hearts << levelIconOf(h.find("streakRestoreHeart" + QString::number(i)));
        QCOMPARE(hearts, QStringList({"favorite", "favorite", "favorite_border"}));

        // A click outside leaves it open.
        QTest::mouseClick(&h.view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // That nothing happens can be checked only after giving it time to happen. A QTRY check
        // would pass at once here, since the dialog is still open right after the click.
        QTest::qWait(50);
        QVERIFY(h.opened(h.dialog()));

        QVERIFY(h.click("streakRestoreConfirm"));
        QTRY_VERIFY(h.gone(h.dialog()));
        // The order counts: the restore is reported while the dialog is still visible, and
        // completion follows. The list is read after the dialog has gone, so both entries are in
        // it by then.
        QCOMPARE(h.dialogEvents(), QStringList({"restored while shown", "completed true"}));
        QCOMPARE(shownMessage(), QString("Streak restored successfully! 🎉"));
        // Asks the service rather than the views, to show that the restored streak was stored and
        // not merely displayed.
        QCOMPARE(StreakService::getStreakInfo().currentStreak, 5);
    }

    // What changes while the dialog is open: the window passes, or the stored loss date is damaged.
    void restoreDialogFailures_data()
    {
        QTest::addColumn<bool>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("the window passed") << false << "Failed to restore streak. Please try again.";
        QTest::newRow("a damaged loss date") << true << "An error occurred. Please try again.";
    }
    void restoreDialogFailures()
    {
        QFETCH(bool, damage);
        QFETCH(QString, message);
        StreakViewsWorld world;
        // A loss 7 days ago is the last day on which a restore is offered, so the dialog opens
        // with its confirm button and a single further day is enough to make it too late.
        storeStreak(1, 5, 6, 0, 5, 3, 7);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openRestoreDialog");
        QTRY_VERIFY(h.dialogSettled());
        QVERIFY(h.find("streakRestoreConfirm"));
        // Both changes are made behind the open dialog, which still shows the button. The click
        // has to judge the stored loss and the clock afresh, not what held when the dialog opened.
        // The advance is 86,400,000 ms, which fits an int and puts the loss 8 days back.
        if (damage)
            PreferenceStore::instance().setString(StreakService::lastStreakLostDateKey, "soon");
        else
            Clock::advanceForTests(24 * 3600 * 1000);
        QVERIFY(h.click("streakRestoreConfirm"));
        QTRY_COMPARE(shownMessage(), message);
        // A failed restore leaves the dialog open and reports no event, so the reader can try
        // again; completion with false is reported when Cancel closes it.
        QVERIFY(h.opened(h.dialog()));
        QVERIFY(h.dialogEvents().isEmpty());
        QVERIFY(h.click("streakRestoreCancel"));
        QTRY_VERIFY(h.gone(h.dialog()));
        QCOMPARE(h.dialogEvents(), QStringList{"completed false"});
    }

    void restoreDialogUnavailable_data()
    {
        QTest::addColumn<int>("lostDays");
        QTest::addColumn<int>("chances");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("hint");
        QTest::newRow("window passed") << 5 << 3 << "Restore Window Expired"
                                       << "You can only restore a streak within 7 days of losing it. Start fresh and build a new streak!";
        // Nothing about a loss is stored for this row, since storeStreak skips those keys below 2
        // lost days. The dialog then gives the same reason as for a loss that is too old.
        QTest::newRow("no loss at all") << 0 << 0 << "Restore Window Expired"
                                        << "You can only restore a streak within 7 days of losing it. Start fresh and build a new streak!";
        QTest::newRow("no chances") << 5 << 0 << "No Restore Chances Left"
                                    << "You've used all your streak restore chances. Start a new streak and build it up!";
    }
    void restoreDialogUnavailable()
    {
        QFETCH(int, lostDays);
        QFETCH(int, chances);
        QFETCH(QString, reason);
        QFETCH(QString, hint);
        StreakViewsWorld world;
        // The age of the loss isolates the reason under test. With chances left it is 8 days, one
        // past the window; with none left it is 2 days, well inside the window, so the chances
        // alone can be to blame.
        storeStreak(1, 5, 6, 0, lostDays, chances, chances > 0 ? 8 : 2);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openRestoreDialog");
        QTRY_VERIFY(h.dialogSettled());
        QCOMPARE(h.text("streakRestoreTitle"), QString("Streak Restore Unavailable"));
        QCOMPARE(h.text("streakRestoreReason"), reason);
        QCOMPARE(h.text("streakRestoreReasonHint"), hint);
        QVERIFY(!h.find("streakRestoreConfirm"));
        QVERIFY(h.click("streakRestoreGotIt"));
        QTRY_VERIFY(h.gone(h.dialog()));
        QCOMPARE(h.dialogEvents(), QStringList{"completed false"});
    }

    // The rows of the statistics page, embedded and as a page.
    void statisticsPage_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("streakText");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("achieved"); // one letter per achievement
        QTest::newRow("0 days") << true << 0 << 0 << 0 << "0 Days" << "menu_book" << "Progress to 7-Day Streak" << "0%"
                                << "Start your Bible reading journey today!" << "------";
        // The percentage is the current streak over the next goal, rounded to the nearest whole
        // number: 1 / 7 is 14.3 and shows 14, while 3 / 7 in the last row is 42.9 and shows 43.
        QTest::newRow("1 day") << false << 1 << 1 << 1 << "1 Day" << "local_fire_department" << "Progress to 7-Day Streak"
                               << "14%" << "Great start! Keep it up!" << "x-----";
        // Reaching a goal moves the bar on to the next one at once: 7 days show 7 / 30, which is
        // 23%, and not a full bar for 7 / 7.
        QTest::newRow("7 days") << true << 7 << 7 << 7 << "7 Days" << "bolt" << "Progress to 30-Day Streak" << "23%"
                                << "Amazing! You're on fire!" << "xx----";
        // Past the last named goal the target is the next day, so the bar comes close to full
        // without reaching it: 150 / 151 is 99.3 and shows 99%.
        QTest::newRow("150 days") << false << 150 << 150 << 160 << "150 Days" << "workspace_premium" << "Progress to 151 Days!"
                                  << "99%" << "Legendary! You're a Bible reading champion!" << "xxxxxx";
        // Separates the two kinds of achievement. The fifth mark is set here with a longest streak
        // of 3 but not in the 7-day row, whose total is 7, so it follows the total days read and
        // not the streak.
        QTest::newRow("total 50, longest 3") << true << 3 << 3 << 50 << "3 Days" << "local_fire_department"
                                             << "Progress to 7-Day Streak" << "43%" << "You're building a great habit!" << "x---x-";
    }
    void statisticsPage()
    {
        QFETCH(bool, embedded);
        QFETCH(int, current);
        QFETCH(int, longest);
        QFETCH(int, total);
        QFETCH(QString, streakText);
        QFETCH(QString, icon);
        QFETCH(QString, progress);
        QFETCH(QString, percent);
        QFETCH(QString, message);
        QFETCH(QString, achieved);
        StreakViewsWorld world;
        storeStreak(current, longest, total);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openStats", {embedded});
        QTRY_VERIFY(h.find("streakText"));
        // The title belongs to the page form; the embedded form must leave it out, so the two
        // conditions are exact opposites.
        QCOMPARE(h.find("streakTitle") != nullptr, !embedded);
        QCOMPARE(h.text("streakText"), streakText);
        QCOMPARE(levelIconOf(h.find("streakLevelGlyph")), icon);
        // storeStreak is called with its default last read day, today, so in these rows a streak
        // above 0 also means that today has been read.
        QCOMPARE(h.text("streakTodayStatus"), QString(current > 0 ? "Today’s reading complete" : "Make time to read today"));
        QCOMPARE(h.text("streakProgressTitle"), progress);
        QCOMPARE(h.text("streakProgressPercent"), percent);
        QCOMPARE(h.text("streakMotivation"), message);
        QCOMPARE(h.text("streakCountCurrentValue"), QString::number(current));
        QCOMPARE(h.text("streakCountLongestValue"), QString::number(longest));
        QCOMPARE(h.text("streakCountTotalValue"), QString::number(total));
        // Counted from the start date with both ends included, so it equals the current streak: a
        // streak of 1 starts today and gives 1. With 0 days there is no start date, and 0 is
        // expected.
        QCOMPARE(h.text("streakCountSinceStartValue"), QString::number(current));
        QString shown;
        // Builds a pattern such as "xx----" from which marks exist, so a failure shows at a glance
        // which of the six is wrong.
        for (int i = 0; i < 6; ++i)
            shown += h.find("streakAchieved" + QString::number(i)) ? 'x' : '-';
        QCOMPARE(shown, achieved);
        QCOMPARE(h.text("streakPanelText"),
                 QString(current > 0 ? "Great job! You read today. Keep the momentum going!\n  የእግዚአብሔር ቃል በሙላት ይኑርባችሁ \n ቆላ 3:16"
                                     : "Don't break your streak! Take a moment to read today."));
    }

    // The percentage reads on the bar wherever the fill ends: over the track, and over the fill past half way.
    void theProgressPercentageReads_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("percent");
        for (const bool dark : {false, true}) {
            const char *look = dark ? "dark, " : "light, ";
            QTest::newRow(qPrintable(look + QString("on the track"))) << dark << 1 << "14%";
            // 5 / 7 is 71.4%, which puts the end of the fill beyond the middle of the bar.
            QTest::newRow(qPrintable(look + QString("on the fill"))) << dark << 5 << "71%";
            QTest::newRow(qPrintable(look + QString("nearly full"))) << dark << 150 << "99%";
        }
    }
    void theProgressPercentageReads()
    {
        QFETCH(bool, dark);
        QFETCH(int, current);
        QFETCH(QString, percent);
        StreakViewsWorld world;
        // The theme is chosen before the harness is created, so the page is drawn in it from its
        // first frame.
        world.view.colors().setThemeMode(dark ? Appearance::ThemeMode::Dark : Appearance::ThemeMode::Light);
        storeStreak(current, current, current);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openStats", {false});
        QTRY_COMPARE(h.text("streakProgressPercent"), percent);
        // The page has slid and faded in.
        QTRY_COMPARE(h.find("streakStatsContent")->property("slide").toDouble(), 0.0);
        h.settle();
        // Its glyphs against the colour most of its box shows (the bar under it).
        const QImage shot = h.view.grabWindow();
        QQuickItem *label = h.find("streakProgressPercent");
        // The label's box is mapped to window coordinates, rounded outwards to whole pixels and
        // clipped to the image, so pixel() is not asked for a point outside it.
        const QRect box = label->mapRectToScene(label->boundingRect()).toAlignedRect().intersected(shot.rect());
        QHash<QRgb, int> counts;
        // Bounds are inclusive because QRect::bottom() and right() name the last row and column
        // inside the rectangle.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[shot.pixel(x, y)];
        // Comparing the hash's iterators by value finds the highest pixel count, and key() then
        // gives its colour. The background covers more of the box than the thin strokes of the
        // digits do.
        const QRgb under = std::max_element(counts.cbegin(), counts.cend()).key();
        // Starts at 1, the ratio of a colour to itself, and keeps the greatest ratio found.
        // Smoothed glyph edges blend into the background, so the strongest pixel is what stands
        // for the text colour.
        double contrast = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            contrast = std::max(contrast, contrastRatio(QColor(under), QColor(it.key())));
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1:1 on %2").arg(contrast, 0, 'f', 2).arg(QColor(under).name())));
    }

    // As a page: refresh reads the store again, the share button waits for it, and the restore
    // button offers the dialog, after which the page reads the streak again.
    void statisticsPageRefreshesAndRestores()
    {
        StreakViewsWorld world;
        storeStreak(1, 5, 6, 0, 5);
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openStats", {false});
        QTRY_VERIFY(h.find("streakText"));
        QCOMPARE(h.text("streakTitle"), QString("Reading Streak"));
        QCOMPARE(h.text("streakText"), QString("1 Day"));

        // The refresh shows the progress indicator (and holds the share button) until it has read the store.
        storeStreak(2, 5, 7, 0, 5);
        // Called directly rather than through the button so that the checks below run before
        // control returns to the event loop. They use plain QVERIFY because the loading state is
        // set within this call; the new streak arrives later and is waited for.
        h.pageState()->refresh();
        QVERIFY(h.pageState()->loading());
        QVERIFY(!h.find("streakShare")->isEnabled());
        QVERIFY(!h.find("streakText"));
        QVERIFY(h.find("streakLoading"));
        QTRY_COMPARE(h.text("streakText"), QString("2 Days"));
        QVERIFY(h.find("streakShare")->isEnabled());
        QVERIFY(!h.find("streakRestore")); // 2 days: no restore offered

        // Goes back to 1 day, the streak for which a restore is offered, and this time refreshes
        // through the button, so that path is covered too.
        storeStreak(1, 5, 7, 0, 5);
        QVERIFY(h.click("streakRefresh"));
        QTRY_VERIFY(h.find("streakRestore"));
        QVERIFY(h.click("streakRestore"));
        QTRY_VERIFY(h.dialogSettled());
        QVERIFY(h.click("streakRestoreConfirm"));
        QTRY_COMPARE(h.text("streakText"), QString("5 Days"));
        QVERIFY(!h.find("streakRestore"));
    }

    // In Amharic the page reads in English whole, as the design gives it, but for the Amharic verse
    // line of its panel (Scripture, not an interface text): walked through the page, the restore dialog
    // and the share sheet it shows no key and no word of the Amharic interface. The streak widget of the
    // Today page speaks the interface's language.
    void inAmharic()
    {
        StreakViewsWorld world;
        storeStreak(1, 5, 6, 0, 5, 2);
        // Set before the harness exists, so the views are created in Amharic and do not merely
        // switch to it.
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openStats", {false});
        QTRY_VERIFY(h.find("streakText"));
        QCOMPARE(h.text("streakTitle"), QString("Reading Streak"));
        QCOMPARE(h.text("streakText"), QString("1 Day"));
        QCOMPARE(h.text("streakTodayStatus"), QString("Today’s reading complete"));
        QTRY_VERIFY(h.find("streakRestore"));
        // Comparing the collected texts with an empty string, instead of testing a flag, makes a
        // failure print the words that should not be there.
        QCOMPARE(h.foreignTexts(), QString());
        QCOMPARE(h.amharicTexts(), QString());
        h.call("openRestoreDialog");
        QTRY_VERIFY(h.dialogSettled());
        QCOMPARE(h.foreignTexts(), QString());
        QCOMPARE(h.amharicTexts(), QString());
        QVERIFY(h.click("streakRestoreCancel"));
        QTRY_VERIFY(h.gone(h.dialog()));
        QVERIFY(h.click("streakShare"));
        QTRY_VERIFY(h.opened(h.shareSheet()));
        QCOMPARE(h.foreignTexts(), QString());
        QCOMPARE(h.amharicTexts(), QString());
        h.call("openWidget");
        QTRY_VERIFY(h.find("streakWidgetCard"));
        // The widget follows the interface language, so an Amharic word is expected here and the
        // amharicTexts check is left out for this last step.
        QCOMPARE(h.text("streakWidgetDays"), QString("ቀናት"));
        QCOMPARE(h.foreignTexts(), QString());
    }

    void levels_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "menu_book" << "Seed";
        // Icon and name do not change together at the low end: 3 days already show the flame icon
        // while the level is still called Seed. From 7 days on they change at the same counts,
        // with 12 and 99 checking that a level holds between them.
        QTest::newRow("3") << 3 << "local_fire_department" << "Seed";
        QTest::newRow("7") << 7 << "bolt" << "Flame";
        QTest::newRow("12") << 12 << "bolt" << "Flame";
        QTest::newRow("30") << 30 << "diamond" << "Gem";
        QTest::newRow("99") << 99 << "diamond" << "Gem";
        QTest::newRow("100") << 100 << "workspace_premium" << "Crown";
    }
    void levels()
    {
        QFETCH(int, days);
        QFETCH(QString, icon);
        QFETCH(QString, name);
        QCOMPARE(StreakLevel::iconFor(days), icon);
        QCOMPARE(StreakLevel::nameFor(days), name);
    }

    void shareTexts_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("text");
        const QString invitation = "Join me in daily Bible reading with the free Veltrane app! 📖";
        QTest::newRow("0, no link") << 0 << "" << invitation;
        QTest::newRow("0, a link") << 0 << "https://store.example/veltrane" << invitation + "\n\nhttps://store.example/veltrane";
        // A link made of spaces counts as no link, so neither the blank line nor the spaces are
        // added. From 1 day on the sentence also ends differently from the bare invitation used
        // for 0 days.
        QTest::newRow("12, a blank link") << 12 << "  "
                                          << "I'm on a 12-day Bible reading streak! 🔥📖 Join me in daily Bible reading with the free Veltrane app.";
        QTest::newRow("100, a link") << 100 << "https://store.example/veltrane"
                                     << "I'm on a 100-day Bible reading streak! 🔥📖 Join me in daily Bible reading with the free Veltrane app."
                                        "\n\nhttps://store.example/veltrane";
    }
    void shareTexts()
    {
        QFETCH(int, days);
        QFETCH(QString, link);
        QFETCH(QString, text);
        QCOMPARE(StreakSharePreviewSheetState::shareTextFor(days, link), text);
    }

    // The card drawn 1200 wide from a preview scaled to a narrow window, with its gradient.
    void theShareImage_data()
    {
        QTest::addColumn<bool>("readToday");
        QTest::newRow("read today") << true;
        QTest::newRow("not read today") << false;
    }
    void theShareImage()
    {
        QFETCH(bool, readToday);
        StreakViewsWorld world;
        // In the second row the 12 days end yesterday, so the streak still stands at 12 while
        // today is open. The status and the gradient change; the shared text does not.
        storeStreak(12, 12, 20, readToday ? 0 : 1);
        RecordingShareService share;
        StreakHarness h(360, 800);
        QVERIFY(h.exposed);
        h.call("openStats", {false});
        QTRY_VERIFY(h.find("streakShare"));
        QVERIFY(h.click("streakShare"));
        QTRY_VERIFY(h.opened(h.shareSheet()));
        QCOMPARE(h.text("streakCardStatusText"), QString(readToday ? "Active" : "Pending"));
        QCOMPARE(h.text("streakCardStat2"), QString("Flame"));
        QCOMPARE(h.text("streakCardVerse"), QString("የእግዚአብሔር ቃል በሙላት ይኑርባችሁ — ቆላ 3:16"));
        QQuickItem *card = h.find("streakShareCard");
        // The narrow window forces the preview to shrink. An item's width() and height() ignore
        // its scale, so the size used below is the card's own and not the one seen on screen.
        QVERIFY(card->scale() < 1);

        QVERIFY(h.click("streakShareConfirm"));
        QTRY_COMPARE(share.sharedFiles.size(), 1);
        QTRY_VERIFY(h.gone(h.shareSheet()));
        QCOMPARE(share.filesTexts.first(),
                 QString("I'm on a 12-day Bible reading streak! 🔥📖 Join me in daily Bible reading with the free Veltrane app."));
        const SharedFile file = share.sharedFiles.first().first();
        QCOMPARE(file.mimeType, QString("image/png"));
        QCOMPARE(QFileInfo(file.path).fileName(), QString("streak_share.png"));
        // Masks the permissions of the folder holding the image down to the bits for other users
        // and expects none of them to be set.
        QCOMPARE(QFileInfo(QFileInfo(file.path).path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        // Decoded from the bytes recorded at the moment of sharing, so the check does not depend
        // on the file still being there. Naming the format makes a file of another type fail to
        // load.
        const QImage image = QImage::fromData(file.bytes, "PNG");
        QCOMPARE(image.width(), 1200);
        // Three image pixels stand for one unit of the card, so a width of 1200 means a card 400
        // wide. The sample points are multiplied by the same 3: (10, y) is read at pixel 30.
        QCOMPARE(image.height(), qRound(card->height() * 3));
        const double w = card->width(), ch = card->height();
        // The left point lies before the middle stop of the gradient and the other two after it,
        // so both halves are compared.
        for (const QPointF at : {QPointF(10, ch / 2), QPointF(w - 10, ch / 2), QPointF(w / 2, ch - 6)}) {
            const QColor drawn = image.pixelColor((at * 3).toPoint());
            const QColor expected = gradientAt(readToday, at.x(), at.y(), w, ch);
            QVERIFY2(near(drawn, expected), qPrintable(QString("at %1,%2: %3, expected %4")
                                                           .arg(at.x()).arg(at.y()).arg(drawn.name(), expected.name())));
        }
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0); // the rounded corner
    }

    // A sheet's content leaves the window when the sheet closes and comes back when it opens again,
    // with or without a frame drawn between: the share card's gradient is drawn each time.
    void theShareCardBackgroundComesBackIntoTheWindow()
    {
        StreakViewsWorld world;
        StreakHarness h;
        QVERIFY(h.exposed);
        for (int round = 0; round < 6; ++round) {
            h.call("setLoneBackgroundInWindow", {true});
            h.settle();
            h.call("setLoneBackgroundInWindow", {false});
            // Odd rounds draw a frame while the background is out of the window; even rounds put
            // it back with none drawn between. Both ways of returning are thus repeated before the
            // final look.
            if (round % 2)
                h.settle();
        }
        h.call("setLoneBackgroundInWindow", {true});
        h.settle();
        QQuickItem *card = h.find("loneCardBackground");
        QVERIFY(card);
        const QImage shown = h.view.grabWindow();
        const double w = card->width(), ch = card->height();
        for (const QPointF at : {QPointF(10, ch / 2), QPointF(w - 10, ch / 2)}) {
            // The grabbed image is in device pixels, hence the factor. The points are used as
            // window coordinates without mapping, so the background has to sit unscaled in the
            // window's top left corner.
            const QColor drawn = shown.pixelColor((at * shown.devicePixelRatio()).toPoint());
            const QColor expected = gradientAt(false, at.x(), at.y(), w, ch);
            QVERIFY2(near(drawn, expected), qPrintable(QString("at %1,%2: %3, expected %4")
                                                           .arg(at.x()).arg(at.y()).arg(drawn.name(), expected.name())));
        }
    }

    // A second "Share" while one runs shares once; a file that cannot be written says so and the
    // sheet stays.
    void sharingTwiceAndFailing()
    {
        StreakViewsWorld world;
        storeStreak(3, 3, 3);
        RecordingShareService share;
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openStats", {false});
        QTRY_VERIFY(h.find("streakShare"));
        QVERIFY(h.click("streakShare"));
        QTRY_VERIFY(h.opened(h.shareSheet()));
        // Fetched once and used again after the sheet has closed and reopened, so this relies on
        // the sheet keeping the same state object throughout.
        auto *state = h.shareSheet()->property("sheetState").value<StreakSharePreviewSheetState *>();
        QQuickItem *card = h.find("streakShareCard");
        // Calls the state directly because the button is disabled while sharing runs, so a second
        // click could not deliver the overlapping request this test is about. The sharing flag
        // must already be set when the call returns.
        state->captureAndShare(card);
        QVERIFY(state->sharing());
        QCOMPARE(h.text("streakShareConfirm"), QString("Sharing..."));
        QVERIFY(!h.find("streakShareConfirm")->isEnabled());
        state->captureAndShare(card);
        QTRY_VERIFY(!state->sharing());
        // Counted after sharing has ended, when a second run would have left its own entry.
        QCOMPARE(share.sharedFiles.size(), 1);
        QTRY_VERIFY(h.gone(h.shareSheet()));

        // Clears the way for the folder made next, since mkpath cannot create one where a file
        // stands. It also confirms that the first share left its image at this path.
        QVERIFY(QFile::remove(StreakSharePreviewSheetState::imagePath()));
        // A folder now has the image's name, so the file cannot be written there, and the child
        // inside keeps the folder from being removed as an empty one.
        QVERIFY(QDir().mkpath(StreakSharePreviewSheetState::imagePath() + "/in-the-way"));
        QVERIFY(h.click("streakShare"));
        QTRY_VERIFY(h.opened(h.shareSheet()));
        QVERIFY(h.click("streakShareConfirm"));
        QTRY_COMPARE(shownMessage(), QString("Could not share. Please try again."));
        QTRY_VERIFY(!state->sharing());
        QVERIFY(h.opened(h.shareSheet()));
        // Still the one entry from the first share: when writing fails, nothing is handed to the
        // share service.
        QCOMPARE(share.sharedFiles.size(), 1);
        QVERIFY(QDir(StreakSharePreviewSheetState::imagePath()).removeRecursively());
    }

    // On this desktop the image and the text go to the clipboard together.
    void theDesktopPutsImageAndTextOnTheClipboard()
    {
        StreakViewsWorld world;
        storeStreak(0, 0, 0);
        // No RecordingShareService is created in this test, so the share takes the desktop's own
        // route to the clipboard.
        StreakHarness h;
        QVERIFY(h.exposed);
        h.call("openStats", {false});
        QTRY_VERIFY(h.find("streakShare"));
        QVERIFY(h.click("streakShare"));
        QTRY_VERIFY(h.opened(h.shareSheet()));
        QVERIFY(h.click("streakShareConfirm"));
        QTRY_VERIFY(h.gone(h.shareSheet()));
        // The clipboard owns this object, so it is read straight away and not kept or deleted.
        const QMimeData *entry = QGuiApplication::clipboard()->mimeData();
        QVERIFY(entry && entry->hasImage());
        QCOMPARE(qvariant_cast<QImage>(entry->imageData()).width(), 1200);
        // With 0 days stored the text is the bare invitation, the same as for "0, no link" in
        // shareTexts.
        QCOMPARE(entry->text(), QString("Join me in daily Bible reading with the free Veltrane app! 📖"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code is included below, after
// the full class definition it needs.
VELTRANE_TEST_MAIN(TestStreakViews)
#include "tst_streakviews.moc"
