/*
 * Builds the surroundings of a view test and drives its window. ViewWorld makes the appearance
 * objects, and on request the reading state and a local server, and hands them to QML; it has to
 * exist before a harness window that reads them and outlive it. ViewWindow finds items by object
 * name and sends them real window events. Its clicks go through one routine that polls until the
 * item rests in view, drawing a frame between checks with settle(), and shownArea() decides what
 * counts as in view.
 */
#include "ViewFixture.h"

#include <QPointer>

#include "InterfaceTextWalk.h"
#include "ItemFinder.h"
#include "TestSupport.h"
#include "main/AppEntry.h"
#include "platform/SystemAppearance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "styles/AppTheme.h"
#include "widgets/common/MessageHost.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QWheelEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace testsupport {

namespace {
// Parents come before their children in the result. A hidden item ends the walk there, since
// isVisible() is false for whatever lies under it as well.
void collectShown(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        collectShown(child, name, found);
}
} // namespace

ViewWorld::ViewWorld(Look look)
{
    if (!qEnvironmentVariableIsSet("VELTRANE_RELEASE_ASSET_BASE"))
        qputenv("VELTRANE_RELEASE_ASSET_BASE", "http://127.0.0.1:9/veltrane/bible-data");
    MessageHost::instance().resetForTests();
    const bool dark = look == Look::Dark;
    // Set before the ColorProvider exists, so that its initialize() already runs under the wanted
    // system appearance.
    SystemAppearance::setDarkForTests(dark);
    m_colors = std::make_unique<ColorProvider>();
    m_colors->initialize();
    if (dark)
        m_colors->setThemeMode(Appearance::ThemeMode::Dark);
    m_fonts = std::make_unique<FontProvider>();
    // The theme is given pointers to the other two, so it is made last. The member order destroys
    // it before them.
    m_theme = std::make_unique<AppTheme>(m_colors.get(), m_fonts.get());
    provide(m_colors.get());
    provide(m_fonts.get());
    provide(m_theme.get());
}

ViewWorld::~ViewWorld()
{
    // Withdraws the objects from QML while they are all still alive; the members holding them are
    // destroyed after this body.
    m_provided.clear();
    SystemAppearance::setDarkForTests(std::nullopt);
    MessageHost::instance().resetForTests();
}

MainProvider &ViewWorld::loadReading(const QString &version)
{
    m_reading = std::make_unique<MainProvider>();
    // A load that takes longer than 30 seconds only leaves a warning, and the test goes on with
    // the state as it is.
    if (!QTest::qWaitFor([this] { return m_reading->isInitialized(); }, 30000))
        qWarning("the initial load of the reading state did not finish");
    // The switch finishes before the state is provided, so views start on the wanted version.
    // waitFor rethrows if the switch fails.
    if (!version.isEmpty() && version != m_reading->selectedVersion())
        waitFor(m_reading->setSelectedVersion(version));
    provide(m_reading.get());
    provide(&m_reading->marks());
    provide(&m_reading->notes());
    return *m_reading;
}

LocalServer &ViewWorld::serveDataStepFiles()
{
    // Started once; later calls return the same server and leave the variable alone.
    if (!m_server) {
        m_server = std::make_unique<LocalServer>(qEnvironmentVariable("VELTRANE_SERVER_FILES"));
        if (!m_server->isReady())
            qWarning() << "the local server did not start:" << m_server->errorText();
        qputenv("VELTRANE_RELEASE_ASSET_BASE", m_server->url(QStringLiteral("/veltrane/bible-data")).toString().toUtf8());
    }
    return *m_server;
}

ViewWindow::ViewWindow(const QString &harness, int width, int height)
{
    exposed = showQmlHarness(view, harness, width, height);
}

ViewWindow::ViewWindow(WholeApplication, int width, int height)
{
    view.resize(width, height);
    // The size is set before the start-up builds its views. A non-zero result leaves `exposed`
    // false and the window unshown by this constructor.
    if (veltrane_app_main(view.engine(), &view, 0, nullptr) != 0)
        return;
    view.show();
    exposed = QTest::qWaitForWindowExposed(&view);
}

ViewWindow::~ViewWindow()
{
    // The application's root view goes while the window and the engine are still whole, as it goes when
    // the host closes.
    // An item the root view moved onto the content item (the message layer) goes with the root view: guarded.
    if (!view.rootObject()) {
        const QList<QQuickItem *> shown = view.contentItem()->childItems();
        QList<QPointer<QQuickItem>> views(shown.begin(), shown.end());
        for (const QPointer<QQuickItem> &item : views)
            delete item.data();
    }
}

QQuickItem *ViewWindow::root() const
{
    // The whole application sets no root object on the view, so its content item stands in.
    return view.rootObject() ? view.rootObject() : view.contentItem();
}

QQuickItem *ViewWindow::find(const QString &name) const
{
    return findItem(view.contentItem(), name, ItemState::Shown);
}

QQuickItem *ViewWindow::findWithin(QQuickItem *from, const QString &name) const
{
    return findItem(from, name, ItemState::Shown);
}

QQuickItem *ViewWindow::findAnywhere(const QString &name) const
{
    return findItem(view.contentItem(), name);
}

QList<QQuickItem *> ViewWindow::findAll(const QString &name) const
{
    QList<QQuickItem *> found;
    collectShown(view.contentItem(), name, found);
    return found;
}

QString ViewWindow::text(const QString &name) const
{
    QQuickItem *item = find(name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

bool ViewWindow::click(const QString &name)
{
    settle();
    // Looked up again on every check: a list may re-create the delegate while it settles.
    return clickWhenStill([this, name] { return find(name); });
}

bool ViewWindow::click(QQuickItem *item)
{
    if (!item)
        return false;
    // If the item is destroyed during the wait, the guard turns null and the click ends in false
    // instead of touching freed memory.
    QPointer<QQuickItem> guard(item);
    return clickWhenStill([guard] { return guard.data(); });
}

bool ViewWindow::clickShown(const QString &name)
{
    settle();
    return clickWhenStill([this, name] { return find(name); }, Scroll::IntoView);
}

bool ViewWindow::clickShown(QQuickItem *item)
{
    if (!item)
        return false;
    QPointer<QQuickItem> guard(item);
    return clickWhenStill([guard] { return guard.data(); }, Scroll::IntoView);
}

// Polls until two checks in a row find the same item with its centre at the same place and in
// view. The first check never passes, as nothing has been seen yet. A delegate re-created at the
// same spot counts as a new item and must be seen twice, and a check that scrolled does not count
// as rest.
bool ViewWindow::clickWhenStill(const std::function<QQuickItem *()> &current, Scroll scroll)
{
    // At rest with its centre where it can be seen: a sheet or page has finished sliding in, a list
    // has scrolled it out from under its clip.
    QPointer<QQuickItem> seen;
    QPointF last(-1, -1);
    const bool still = QTest::qWaitFor([&] {
        QQuickItem *item = current();
        if (!item)
            return false;
        const bool scrolled = scroll == Scroll::IntoView && scrollIntoView(item);
        const QPointF now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // A centre on the far edge of the shown area lies on the first pixel outside it.
        const QRectF area = shownArea(item);
        // QRectF::contains accepts the far edges: in a window 1280 wide it takes x = 1280, though
        // the last pixel is 1279. Hence the two strict comparisons.
        const bool rest = !scrolled && item == seen && now == last && area.contains(now) && now.x() < area.right() && now.y() < area.bottom();
        seen = item;
        last = now;
        // Lets a frame pass, so a sliding item has moved by the next check; two checks within one
        // frame would take it for still.
        if (!rest)
            settle();
        return rest;
    }, 15000); // a loaded machine can take seconds to finish a transition
    if (!still || !seen)
        return false;
    clickItem(&view, seen);
    return true;
}

bool ViewWindow::scrollIntoView(QQuickItem *item)
{
    bool moved = false;
    // Goes from the innermost list outwards, so each outer list measures the centre after the
    // inner ones have moved. Only vertical scrolling is handled.
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const qreal height = up->height();
        const qreal centre = item->mapToItem(up, QPointF(item->width() / 2, item->height() / 2)).y();
        if (centre >= 0 && centre < height)
            continue;
        const qreal top = up->property("originY").toReal();
        // Content shorter than the list would put the bottom above the top, and std::clamp needs
        // its bounds in order: 300 of content in a height of 400 gives -100, raised to the top.
        const qreal bottom = std::max(top, top + up->property("contentHeight").toReal() - height);
        const qreal contentY = up->property("contentY").toReal();
        // With a height of 400, content of 1000 and contentY 0, a centre at 700 gives 700 - 200 =
        // 500 and lands in the middle. A centre at 950 gives 750, cut to 600, and lands at 350.
        const qreal wanted = std::clamp(contentY + centre - height / 2, top, bottom);
        // A list already at its end does not count as moved; otherwise clickWhenStill would see a
        // scroll on each check and never find rest.
        if (wanted == contentY)
            continue;
        up->setProperty("contentY", wanted);
        moved = true;
    }
    return moved;
}

bool ViewWindow::navigatorAtRest()
{
    // The content item of the whole application has no such property, which gives null and leads
    // to the search by name. The QPointer makes a navigator destroyed during the wait count as not
    // at rest.
    QPointer<QObject> navigator = root()->property("navigator").value<QObject *>();
    if (!navigator)
        navigator = find(QStringLiteral("appNavigator"));
    const bool rest = navigator && QTest::qWaitFor([&] { return navigator && !navigator->property("busy").toBool(); }, 15000);
    settle();
    return rest;
}

bool ViewWindow::type(const QString &name, const QString &text)
{
    QQuickItem *field = find(name);
    if (!field)
        return false;
    // The event goes straight to the field, but the focus is moved as a person's tap would move
    // it. True means that the event was sent, not that the field took the text.
    field->forceActiveFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
    return true;
}

void ViewWindow::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&view, Qt::Key(key), modifiers);
}

void ViewWindow::wheel(QPointF at, int steps)
{
    // One clock serves all calls, so the times keep rising from one wheel() to the next.
    if (!m_clock.isValid())
        m_clock.start();
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, steps < 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // A flickable measures the wheel's speed by the events' times.
        event.setTimestamp(ulong(m_clock.elapsed()) + 1000);
        QCoreApplication::sendEvent(&view, &event);
        settle();
    }
}

QVariant ViewWindow::call(const char *function, const QVariantList &arguments)
{
    QVariant result;
    QGenericArgument args[4];
    // At most four arguments are passed on; further ones are dropped. Slots left empty are ignored
    // by invokeMethod.
    for (int i = 0; i < arguments.size() && i < 4; ++i)
        args[i] = Q_ARG(QVariant, arguments.at(i));
    QMetaObject::invokeMethod(root(), function, Q_RETURN_ARG(QVariant, result), args[0], args[1], args[2], args[3]);
    return result;
}

void ViewWindow::settle()
{
    QSignalSpy drawn(&view, &QQuickWindow::frameSwapped);
    view.contentItem()->update();
    // Runs the event loop until a frame is swapped, for one second at most, so a window that draws
    // nothing delays the caller but does not hang it.
    drawn.wait(1000);
}

void ViewWindow::resize(int width, int height)
{
    view.resize(width, height);
    // The window system may apply the size later. On timeout this macro records a failure and
    // returns, so settle() is not reached.
    QTRY_VERIFY(view.width() == width && view.height() == height);
    settle();
}

// An item from y = 380 to 420 in a clipping list that ends at 400 gives 380 to 400. Its centre
// then lies on the edge, and clickWhenStill does not accept it.
QRectF ViewWindow::shownArea(QQuickItem *item) const
{
    QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item; up; up = up->parentItem())
        if (up->clip())
            area &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    return area & QRectF(0, 0, view.width(), view.height());
}

bool ViewWindow::shownWithin(QQuickItem *item, QQuickItem *holder) const
{
    const QRectF shown = shownArea(item);
    // An item that is wholly cut away gives false. Half a pixel of slack absorbs fractional layout
    // positions.
    return !shown.isEmpty() && shownArea(holder).adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown);
}

bool ViewWindow::mainScreenShown(int timeoutMs) const
{
    return QTest::qWaitFor(
        [this] {
            QQuickItem *navigator = find(QStringLiteral("appNavigator"));
            // The splash screen is looked for among hidden items too, so it must be gone and not
            // merely invisible.
            return find(QStringLiteral("chapterView")) && !findAnywhere(QStringLiteral("splashScreen")) && navigator
                   && !navigator->property("busy").toBool();
        },
        timeoutMs);
}

bool ViewWindow::inside(QQuickItem *item) const
{
    // Takes the item's full box, unlike shownArea, so clipping by ancestors plays no part.
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(0, 0, view.width(), view.height()).contains(box);
}

QString ViewWindow::foreignTexts() const
{
    return foreignInterfaceTexts(view.contentItem()).join(QLatin1Char('\n'));
}

QString ViewWindow::amharicTexts() const
{
    return amharicInterfaceTexts(view.contentItem()).join(QLatin1Char('\n'));
}

double labelContrast(const QImage &shot, QQuickItem *item)
{
    // Scene coordinates serve as pixel positions, so the picture must have one pixel per scene
    // unit. An item outside it gives 1, the ratio of two equal colours.
    const QRect box = item->mapRectToScene(item->boundingRect()).toAlignedRect().intersected(shot.rect());
    if (box.isEmpty())
        return 1;
    const QColor face = shot.pixelColor(box.left() + 2, box.center().y());
    double strongest = 1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            strongest = std::max(strongest, contrastRatio(face, shot.pixelColor(x, y)));
    return strongest;
}

} // namespace testsupport
