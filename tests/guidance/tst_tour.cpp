// The interactive tour without its view: the controller's moves over the twelve steps, the target
// rectangle of each rule and fallback, the cut-out at the window's edges, the card's side and height,
// and the registry of tour keys that the reader's controls attach while the tour runs.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "widgets/tour/TourController.h"
#include "widgets/tour/TourGeometry.h"
#include "widgets/tour/TourKeys.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QtTest>

using OptionalRect = std::optional<QRectF>;
// A test table holds its values by meta type, so both types are declared here before addColumn and
// QFETCH use them; the alias also gives the macro one plain name.
Q_DECLARE_METATYPE(OptionalRect)
Q_DECLARE_METATYPE(TourGeometry::Layout)

namespace {
// The bottom bar of readerLayout() ends exactly at this height, 800 + 100 = 900. A cut-out may
// cover 4..796 across and 4..896 down.
const QSizeF tourWindow(800, 900);

// Holds only the large areas, no pill or button, so a row that names a control gets its fallback
// unless with() adds the control. The chapter row (690..777) lies over the lower end of the
// reading area (77..777).
TourGeometry::Layout readerLayout()
{
    return {
        {"appBar", QRectF(0, 0, 800, 77)},
        {"readingArea", QRectF(0, 77, 800, 700)},
        {"chapterNavigation", QRectF(0, 690, 800, 87)},
        {"bottomNav", QRectF(0, 800, 800, 100)},
    };
}
// The layout comes by value, so a row changes its own copy and the shared one stays as it was. A
// key already present gets the new rectangle, which is how the rows resize the reading area.
TourGeometry::Layout with(TourGeometry::Layout layout, const QString &key, QRectF rect)
{
    layout.insert(key, rect);
    return layout;
}
// A key that is absent stands for a control that is not laid out.
TourGeometry::Layout without(TourGeometry::Layout layout, const QString &key)
{
    layout.remove(key);
    return layout;
}
} // namespace

// Qt Test calls the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name, and its column names must match the QFETCH names there.
class TestTour : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every table row. The first test leaves the language at
    // Amharic, so the texts compared later depend on this reset.
    void init() { AppMessages::instance().setLanguage(QStringLiteral("en")); }

    void controllerMovesWithinTheTwelveSteps()
    {
        TourController tour;
        QSignalSpy changed(&tour, &TourController::changed);
        QCOMPARE(tour.stepCount(), 12);
        QVERIFY(!tour.isActive());

        tour.start();
        QVERIFY(tour.isActive());
        QCOMPARE(tour.currentIndex(), 0);
        QCOMPARE(tour.counterText(), QStringLiteral("Step 1 of 12"));
        QCOMPARE(tour.title(), QStringLiteral("Welcome to the Veltrane"));
        QCOMPARE(tour.nextLabel(), QStringLiteral("Next"));
        // Drops what start() emitted, so the count below belongs to previous() alone.
        changed.clear();
        tour.previous(); // at the first step: nothing
        QCOMPARE(tour.currentIndex(), 0);
        QCOMPARE(changed.count(), 0);

        // Eleven calls, from index 0 to index 11.
        for (int step = 1; step < 12; ++step)
            tour.next();
        QCOMPARE(tour.currentIndex(), 11);
        QVERIFY(tour.isLast());
        QCOMPARE(tour.nextLabel(), QStringLiteral("Get Started"));
        QCOMPARE(tour.counterText(), QStringLiteral("Step 12 of 12"));
        changed.clear();
        // It neither wraps round to the first step nor closes the tour; closing is the work of
        // finish().
        tour.next(); // at the last step: nothing
        QCOMPARE(tour.currentIndex(), 11);
        QCOMPARE(changed.count(), 0);

        tour.previous();
        QCOMPARE(tour.currentIndex(), 10);
        QCOMPARE(tour.targetKey(), QStringLiteral("audioPill"));
        // Finishing also returns the index to 0, so the texts read below are those of the first
        // step although the tour is no longer active.
        tour.finish();
        QVERIFY(!tour.isActive());
        QCOMPARE(tour.currentIndex(), 0);

        // The texts follow the interface language.
        QSignalSpy texts(&tour, &TourController::textsChanged);
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        // The number of signals is left open: one language change may announce the texts more than
        // once.
        QVERIFY(texts.count() > 0);
        QCOMPARE(tour.title(), QStringLiteral("ወደ Veltrane እንኳን በደህና መጡ"));
        // Only the number and the absence of the English word are checked, so the translated
        // wording around them may change.
        QVERIFY(tour.counterText().contains(QLatin1String(" 1 ")));
        QVERIFY(!tour.counterText().startsWith(QLatin1String("Step")));
    }

    void stepsPointAtTheReadersControls()
    {
        QStringList targets;
        int circular = 0;
        for (const TourStep &step : TourController::steps()) {
            targets.append(step.targetKey);
            circular += step.circular ? 1 : 0;
            // A text equal to its own key means that no message was found for it; the failure then
            // prints the key.
            QVERIFY2(step.title() != step.titleKey, qPrintable(step.titleKey));
            QVERIFY2(step.description() != step.descriptionKey, qPrintable(step.descriptionKey));
        }
        // The position in this list is the step index that the target table below passes along
        // with each key: "readingArea" is 6, "audioPill" is 10. The empty keys are steps 0, 1 and
        // 11.
        QCOMPARE(targets, (QStringList{"", "", "bookChapterPill", "versionChip", "splitViewButton", "searchButton",
                                       "readingArea", "selectionToolbar", "historyButton", "chapterNavigation",
                                       "audioPill", ""}));
        QCOMPARE(circular, 3); // split view, search, history
        // An index on either side of the list gives a step without a target instead of reading
        // past the ends.
        QCOMPARE(TourController::stepAt(-1).targetKey, QString());
        QCOMPARE(TourController::stepAt(12).targetKey, QString());
    }

    // The rule needs the index as well as the key: three steps share the empty key, and only index
    // 1 of them has a rectangle.
    void targetRectangle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<TourGeometry::Layout>("layout");
        QTest::addColumn<OptionalRect>("expected");
        const TourGeometry::Layout reader = readerLayout();

        // A band inside the reading area: 14 % down, its height 0.3 H clamped to 120..190.
        QTest::newRow("reading band, tall area") << "readingArea" << 6 << reader << OptionalRect(QRectF(12, 77 + 98, 776, 190));
        // 0.14 x 300 = 42 down; 0.3 x 300 = 90 is raised to 120. The sides lose 12 each: 400 - 24
        // = 376.
        QTest::newRow("reading band, short area")
            << "readingArea" << 6 << with(reader, "readingArea", QRectF(0, 0, 400, 300)) << OptionalRect(QRectF(12, 42, 376, 120));
        // 0.3 x 500 = 150 lies between the limits and is kept.
        QTest::newRow("reading band, middle") << "readingArea" << 6 << with(reader, "readingArea", QRectF(0, 0, 400, 500))
                                              << OptionalRect(QRectF(12, 70, 376, 150));
        QTest::newRow("reading area not laid out") << "readingArea" << 6 << without(reader, "readingArea") << OptionalRect();
        // A band over the chapter navigation row: from 106 above its bottom, 88 high.
        QTest::newRow("navigation band") << "chapterNavigation" << 9 << reader << OptionalRect(QRectF(8, 671, 784, 88));
        QTest::newRow("navigation not laid out") << "chapterNavigation" << 9 << without(reader, "chapterNavigation") << OptionalRect();
        // A control on screen: its own rectangle.
        QTest::newRow("own rectangle") << "searchButton" << 5 << with(reader, "searchButton", QRectF(10, 45, 200, 30))
                                       << OptionalRect(QRectF(10, 45, 200, 30));
        // A pill that is laid out wins over its position in the app bar, though the bar is in the
        // layout too.
        QTest::newRow("pill on screen") << "bookChapterPill" << 2 << with(reader, "bookChapterPill", QRectF(10, 3, 400, 35))
                                        << OptionalRect(QRectF(10, 3, 400, 35));
        QTest::newRow("missing control, no fallback") << "searchButton" << 5 << reader << OptionalRect();
        // The app bar's pill positions: 0.45 and 0.72 of its width, 100 wide.
        QTest::newRow("book pill fallback") << "bookChapterPill" << 2 << reader << OptionalRect(QRectF(310, 0, 100, 77));
        // The fraction gives the centre: 0.72 x 800 = 576, less half of 100 is 526. The book pill
        // gives 360 - 50 = 310. Both take the bar's full height.
        QTest::newRow("version fallback") << "versionChip" << 3 << reader << OptionalRect(QRectF(526, 0, 100, 77));
        QTest::newRow("pill without app bar") << "versionChip" << 3 << without(reader, "appBar") << OptionalRect();
        // A 104 x 54 box centred on the navigation band.
        QTest::newRow("audio fallback") << "audioPill" << 10 << reader << OptionalRect(QRectF(348, 688, 104, 54));
        QTest::newRow("audio pill on screen") << "audioPill" << 10 << with(reader, "audioPill", QRectF(350, 730, 90, 40))
                                              << OptionalRect(QRectF(350, 730, 90, 40));
        // The box is placed from the band alone. The band (8, 671, 784, 88) has its centre at
        // (400, 715), so the box starts at (400 - 52, 715 - 27) = (348, 688); without the row
        // there is no band to centre on.
        QTest::newRow("audio without navigation") << "audioPill" << 10 << without(reader, "chapterNavigation") << OptionalRect();
        // Step 2: the second of five bottom-bar tabs, w = (W - 16) / 5.
        QTest::newRow("second tab") << "" << 1 << reader << OptionalRect(QRectF(8 + 156.8, 800, 156.8, 100));
        QTest::newRow("no bottom bar") << "" << 1 << without(reader, "bottomNav") << OptionalRect();
        QTest::newRow("first step") << "" << 0 << reader << OptionalRect();
        QTest::newRow("last step") << "" << 11 << reader << OptionalRect();
        QTest::newRow("no layout") << "selectionToolbar" << 7 << TourGeometry::Layout() << OptionalRect();
    }
    void targetRectangle()
    {
        QFETCH(QString, key);
        QFETCH(int, index);
        QFETCH(TourGeometry::Layout, layout);
        QFETCH(OptionalRect, expected);
        const OptionalRect actual = TourGeometry::targetRect(key, index, layout);
        // Compared first, because a mismatch ends the test here and the code below reads through
        // actual.
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected) {
            // Products such as 0.14 x 700 and widths such as 156.8 have no exact binary value,
            // hence the tolerance.
            QVERIFY2(qAbs(actual->x() - expected->x()) < 1e-6 && qAbs(actual->y() - expected->y()) < 1e-6
                         && qAbs(actual->width() - expected->width()) < 1e-6
                         && qAbs(actual->height() - expected->height()) < 1e-6,
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(actual->x()).arg(actual->y()).arg(actual->width()).arg(actual->height())));
        }
    }

    void cutOutStaysInsideTheWindow_data()
    {
        QTest::addColumn<OptionalRect>("target");
        QTest::addColumn<OptionalRect>("expected");
        QTest::newRow("inside: inflated by 9") << OptionalRect(QRectF(100, 100, 50, 30)) << OptionalRect(QRectF(91, 91, 68, 48));
        // Inflated, it spans -9..59 across; cut at 4 that leaves a width of 55. The opposite side
        // keeps its full 9.
        QTest::newRow("left edge") << OptionalRect(QRectF(0, 100, 50, 30)) << OptionalRect(QRectF(4, 91, 55, 48));
        QTest::newRow("top edge") << OptionalRect(QRectF(100, 2, 50, 30)) << OptionalRect(QRectF(91, 4, 68, 37));
        QTest::newRow("right edge") << OptionalRect(QRectF(760, 100, 40, 30)) << OptionalRect(QRectF(751, 91, 45, 48));
        // Three sides are cut at once: -9..809 across becomes 4..796, and 791..909 down becomes
        // 791..896.
        QTest::newRow("bottom edge") << OptionalRect(QRectF(0, 800, 800, 100)) << OptionalRect(QRectF(4, 791, 792, 105));
        QTest::newRow("no target") << OptionalRect() << OptionalRect();
        // Inflated, it starts at 891, beyond 796. Nothing is left, and the result is no cut-out
        // rather than an empty rectangle.
        QTest::newRow("outside the window") << OptionalRect(QRectF(900, 100, 50, 30)) << OptionalRect();
    }
    void cutOutStaysInsideTheWindow()
    {
        QFETCH(OptionalRect, target);
        QFETCH(OptionalRect, expected);
        QCOMPARE(TourGeometry::cutOut(target, tourWindow), expected);
    }

    void cardTakesTheLargerSide_data()
    {
        QTest::addColumn<OptionalRect>("cut");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("wanted");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("below");
        QTest::addColumn<double>("maxHeight");
        QTest::addColumn<QRectF>("card");
        // Space below = Hw - Cb - 16, above = Ct - 16; the height allowed clamp(space - 14, 190, 480).
        QTest::newRow("tie goes below") << OptionalRect(QRectF(4, 400, 792, 100)) << tourWindow << 300.0 << false << true
                                        << 370.0 << QRectF(16, 514, 768, 300);
        // Above: 700 - 16 = 684, less 14 is 670, limited to 480. The card ends 14 above the
        // cut-out, at 686, so 300 high it starts at 386.
        QTest::newRow("more room above") << OptionalRect(QRectF(4, 700, 792, 100)) << tourWindow << 300.0 << false << false
                                         << 480.0 << QRectF(16, 386, 768, 300);
        QTest::newRow("more room below") << OptionalRect(QRectF(4, 4, 792, 90)) << tourWindow << 600.0 << false << true
                                         << 480.0 << QRectF(16, 108, 768, 480);
        // Above has 134 and below only 84. 134 - 14 = 120 is raised to 190, which would start the
        // card at 136 - 190 = -54; it is moved down to the margin at 16 and so overlaps the
        // cut-out.
        QTest::newRow("little room: at least 190") << OptionalRect(QRectF(4, 150, 792, 650)) << tourWindow << 250.0 << false
                                                   << false << 190.0 << QRectF(16, 16, 768, 190);
        QTest::newRow("centred without a cut-out") << OptionalRect() << tourWindow << 300.0 << true << true << 868.0
                                                   << QRectF(185, 300, 430, 300);
        // The centred card is 430 wide where that fits; here the margins leave 420 - 32 = 388. Its
        // height may reach 700 - 32 = 668.
        QTest::newRow("narrow centred") << OptionalRect() << QSizeF(420, 700) << 300.0 << true << true << 668.0
                                        << QRectF(16, 200, 388, 300);
        // A window too short for 190 pixels: the card stays inside the margins, over the cut-out.
        QTest::newRow("short window") << OptionalRect(QRectF(4, 60, 792, 60)) << QSizeF(800, 200) << 300.0 << false << true
                                      << 168.0 << QRectF(16, 16, 768, 168);
    }
    void cardTakesTheLargerSide()
    {
        QFETCH(OptionalRect, cut);
        QFETCH(QSizeF, window);
        QFETCH(double, wanted);
        QFETCH(bool, centred);
        QFETCH(bool, below);
        QFETCH(double, maxHeight);
        QFETCH(QRectF, card);
        const TourGeometry::CardPlacement place = TourGeometry::placement(cut, window);
        QCOMPARE(place.centred, centred);
        // A centred card has no side, so the value in those rows is only a filler.
        if (!centred)
            QCOMPARE(place.below, below);
        // In the short window the room below gives 64 - 14 = 50, raised to 190 and then held to
        // 200 - 32 = 168, so the margins win over the minimum.
        QCOMPARE(place.maxHeight, maxHeight);
        // The card is as high as wanted, up to maxHeight: 600 wanted with 480 allowed gives 480.
        QCOMPARE(TourGeometry::cardRect(cut, window, wanted), card);
    }

    // Controls attach their keys only while the tour runs and while they are in a window; one control
    // per key (the latest); a destroyed control drops out.
    void keysAttachWhileTheTourRuns()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Veltrane
            Item {
                width: 400; height: 300
                property alias bar: bar
                Rectangle { id: bar; width: 400; height: 60; TourKeys.key: "appBar" }
                Rectangle { objectName: "chip"; y: 10; width: 80; height: 30; TourKeys.key: "versionChip" }
            })",
                          QUrl(QStringLiteral("qrc:/tourkeys.qml")));
        QQuickWindow window;
        // The pointer owns the items; the parent item set below is only the visual one. Being
        // declared after the window, they are also destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(object.get());
        auto *bar = qvariant_cast<QQuickItem *>(root->property("bar"));

        QCOMPARE(TourKeys::attachedCount(), 0);
        TourKeys::setActive(true);
        QCOMPARE(TourKeys::attachedCount(), 0); // in no window yet
        // The window is never shown: entering its item tree is enough. The children enter with
        // their parent, and both attach without a second setActive() call.
        root->setParentItem(window.contentItem());
        QCOMPARE(TourKeys::item(QStringLiteral("appBar")), bar);
        QCOMPARE(TourKeys::attachedCount(), 2);

        // A second control with the same key holds it now; when it goes, the key is free.
        QQmlComponent other(&engine);
        other.setData("import QtQuick\nimport Veltrane\nRectangle { width: 10; height: 10; TourKeys.key: \"appBar\" }",
                      QUrl(QStringLiteral("qrc:/tourkeys2.qml")));
        std::unique_ptr<QObject> second(other.create());
        qobject_cast<QQuickItem *>(second.get())->setParentItem(window.contentItem());
        QCOMPARE(TourKeys::item(QStringLiteral("appBar")), second.get());
        second.reset();
        // The first bar still exists but does not get its key back by itself; only the chip stays
        // attached.
        QCOMPARE(TourKeys::item(QStringLiteral("appBar")), nullptr);
        QCOMPARE(TourKeys::attachedCount(), 1);

        TourKeys::setActive(false);
        QCOMPARE(TourKeys::attachedCount(), 0);
        // Switching on again attaches the controls already in the window, among them the bar that
        // had lost its key.
        TourKeys::setActive(true);
        QCOMPARE(TourKeys::attachedCount(), 2);
        object.reset(); // destroyed controls drop out
        QCOMPARE(TourKeys::attachedCount(), 0);
        // The registry is shared through static functions, so it is switched off before the test
        // ends.
        TourKeys::setActive(false);
        // The label is built from the key alone and needs neither a running tour nor an attached
        // control.
        QCOMPARE(TourKeys::label(QStringLiteral("appBar")), QStringLiteral("tour_appBar"));
    }
};

VELTRANE_TEST_MAIN(TestTour)
#include "tst_tour.moc"
