#pragma once
// Finding and clicking the items of a view under test by object name. Walks the visual tree: items
// made by repeaters and loaders are not object children of the window.

#include <QString>

class QQuickItem;
class QQuickView;
class QQuickWindow;
class QWindow;

namespace testsupport {

enum class ItemState { Any, Shown };

// The first item named `objectName` at or below `from`, or null. Shown: only items that are visible
// (an item inside a hidden one is not).
QQuickItem *findItem(QQuickItem *from, const QString &objectName, ItemState state = ItemState::Any);

// A left click at the centre of the item.
void clickItem(QWindow *window, QQuickItem *item);

// Turns the mouse wheel over the item's nearest flickable (as a person scrolls a page to what lies
// below the fold) until the item's centre rests inside what the flickable shows and inside the window;
// false when it never gets there. StepAtRest lets each step's flick end before the next: on a loaded
// machine a short list checked while it still flicks is carried past the item, to and fro.
enum class WheelPace { Steady, StepAtRest };
bool wheelIntoView(QQuickWindow *window, QQuickItem *item, WheelPace pace = WheelPace::Steady);

// Loads the QML file `harness` of the test data folder into `view` (the application module importable,
// the root sized to the window), logs its errors and shows it; true once the window is exposed.
bool showQmlHarness(QQuickView &view, const QString &harness, int width, int height);

} // namespace testsupport
