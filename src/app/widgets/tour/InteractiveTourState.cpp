/*
 * Keeps the tour's spotlight and card in step with the controls on screen. A controller change
 * re-checks which window to follow and, on a new step of a running tour, adjusts the verse
 * selection after the next frame. Those steps, drawn frames, window resizes and changes to the
 * attached keys lead to recompute(), which derives the rectangles and signals only when they
 * differ. Controller, provider and host can be set in any order, since each use checks for null.
 */
#include "widgets/tour/InteractiveTourState.h"

#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "utils/FrameScheduler.h"
#include "widgets/tour/TourController.h"
#include "widgets/tour/TourKeys.h"

#include <QQuickWindow>

namespace {
const QString selectionToolbarKey = QStringLiteral("selectionToolbar");
}

InteractiveTourState::InteractiveTourState(QObject *parent) : QObject(parent)
{
    connect(&TourKeys::notifier(), &TourKeys::attachmentsChanged, this, &InteractiveTourState::recompute);
}

void InteractiveTourState::setController(TourController *controller)
{
    if (controller == m_controller)
        return;
    // Without this, the previous controller's changes would still drive this object.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_lastIndex = -1;
    if (m_controller) {
        connect(m_controller, &TourController::changed, this, &InteractiveTourState::controllerNotified);
        // A controller may arrive with its tour already running. Its step is then entered here,
        // and storing the index keeps the next notification from entering it again.
        m_lastIndex = m_controller->currentIndex();
        if (m_controller->isActive())
            enterStep(-1, m_lastIndex);
    }
    followWindow();
    emit controllerChanged();
    recompute();
}

void InteractiveTourState::setProvider(MainProvider *provider)
{
    // The rectangles do not depend on the provider, so no recompute is needed.
    if (setIfChanged(m_provider, provider))
        emit controllerChanged();
}

void InteractiveTourState::setHost(QQuickItem *host)
{
    if (host == m_host)
        return;
    if (m_host)
        disconnect(m_host, nullptr, this, nullptr);
    m_host = host;
    // An item has no window until it is placed in a scene, and it can move to another one, so the
    // window is looked up again on each change.
    if (m_host)
        connect(m_host, &QQuickItem::windowChanged, this, &InteractiveTourState::followWindow);
    followWindow();
    emit controllerChanged();
    recompute();
}

void InteractiveTourState::setCardContentHeight(double height)
{
    if (qFuzzyCompare(height, m_cardContentHeight))
        return;
    m_cardContentHeight = height;
    recompute();
}

// Keeps the window connections only while there is a window and the tour runs, so an idle tour
// does no work per frame. It must be called after the host, the controller or the running state
// changes.
void InteractiveTourState::followWindow()
{
    QQuickWindow *window = m_host ? m_host->window() : nullptr;
    const bool running = m_controller && m_controller->isActive();
    // The frame connection doubles as the record of being connected. When the tour ends in the
    // same window, it is still valid while none is wanted, so the code goes on to disconnect and
    // returns before connecting again.
    if (window == m_followedWindow && bool(m_frameConnection) == (running && window))
        return;
    if (m_followedWindow)
        disconnect(m_followedWindow, nullptr, this, nullptr);
    disconnect(m_frameConnection);
    m_followedWindow = window;
    if (!window || !running)
        return;
    // Frames come from the render thread: read the rectangles back on this one.
    m_frameConnection = connect(window, &QQuickWindow::frameSwapped, this, &InteractiveTourState::recompute,
                                Qt::QueuedConnection);
    connect(window, &QWindow::widthChanged, this, &InteractiveTourState::recompute);
    connect(window, &QWindow::heightChanged, this, &InteractiveTourState::recompute);
}

TourGeometry::Layout InteractiveTourState::layoutOnScreen(const QQuickWindow *window)
{
    TourGeometry::Layout layout;
    if (!window)
        return layout;
    const QRectF windowRect(0, 0, window->width(), window->height());
    for (const QString &name : TourKeys::names()) {
        QQuickItem *item = TourKeys::item(name);
        // A key may be held by an item that is hidden, still without a size or in another window;
        // such items would give a misleading rectangle.
        if (!item || item->window() != window || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            continue;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // A partly visible control keeps its whole rectangle, unclipped. With a window starting at
        // x 0, a control at x -50 is dropped when 40 wide, as it ends at -10, but kept when 80
        // wide.
        if (rect.intersects(windowRect))
            layout.insert(name, rect);
    }
    return layout;
}

void InteractiveTourState::recompute()
{
    QQuickWindow *window = m_host ? m_host->window() : nullptr;
    std::optional<QRectF> target;
    const QSizeF windowSize = window ? QSizeF(window->width(), window->height()) : QSizeF();
    // With no window or no running tour the target stays empty, so the end of a tour also clears
    // the old target.
    if (window && m_controller && m_controller->isActive())
        target = TourGeometry::targetRect(m_controller->targetKey(), m_controller->currentIndex(), layoutOnScreen(window));
    const std::optional<QRectF> cut = TourGeometry::cutOut(target, windowSize);
    const TourGeometry::CardPlacement place = TourGeometry::placement(cut, windowSize);
    const QRectF card = TourGeometry::cardRect(cut, windowSize, m_cardContentHeight);
    // This runs after each drawn frame during the tour. Signalling unchanged values could cause
    // another redraw, and so another frame, without end.
    if (target == m_target && cut == m_cutOut && card == m_cardRect && place.maxHeight == m_placement.maxHeight
        && place.centred == m_placement.centred)
        return;
    m_target = target;
    m_cutOut = cut;
    m_placement = place;
    m_cardRect = card;
    emit geometryChanged();
}

void InteractiveTourState::controllerNotified()
{
    // Comes first because the notification may mean that the tour has started or stopped, which
    // decides whether frames are followed.
    followWindow();
    if (!m_controller)
        return;
    // The controller's signal is not tied to a step change, so the stored index tells whether a
    // step was really entered.
    if (m_controller->currentIndex() != m_lastIndex) {
        const int previous = m_lastIndex;
        const int current = m_controller->currentIndex();
        m_lastIndex = current;
        if (m_controller->isActive())
            enterStep(previous, current);
    }
    recompute();
}

void InteractiveTourState::enterStep(int previousIndex, int newIndex)
{
    // After the frame: the reader has laid out the state the step change left.
    QPointer<InteractiveTourState> self(this);
    FrameScheduler::afterFrame(this, [self, previousIndex, newIndex] {
        // The tour may have ended, or this object gone, before the frame came.
        if (!self || !self->m_controller || !self->m_controller->isActive())
            return;
        const QString previousKey = TourController::stepAt(previousIndex).targetKey;
        const QString newKey = TourController::stepAt(newIndex).targetKey;
        MainProvider *provider = self->m_provider;
        // Cleared only on leaving the selection step for one with another target; two steps in a
        // row on the toolbar would keep the selection.
        if (provider && previousKey == selectionToolbarKey && newKey != selectionToolbarKey)
            provider->clearSelectedVerses();
        if (newKey == selectionToolbarKey) {
            // A selection the reader already has is kept. With no verses loaded nothing is
            // selected, and the rectangles are still read again.
            if (provider && provider->selectedVerses().isEmpty()) {
                const QList<Verse> verses = provider->verses();
                if (!verses.isEmpty())
                    provider->toggleVerse(false, verses.first());
            }
            // The toolbar appears only once the selection has been laid out, hence a second frame.
            // The index check drops this read if the tour has moved to another step by then.
            FrameScheduler::afterFrame(self, [self, newIndex] {
                if (self && self->m_controller && self->m_controller->isActive()
                    && self->m_controller->currentIndex() == newIndex)
                    self->recompute();
            });
        }
        self->recompute();
    });
}

void InteractiveTourState::advance()
{
    if (!m_controller)
        return;
    // The last step ends through finishTour() and not the controller directly, so that the tour is
    // also stored as seen.
    if (m_controller->isLast())
        finishTour();
    else
        m_controller->next();
}

void InteractiveTourState::finishTour()
{
    PreferenceStore &store = PreferenceStore::instance();
    store.setBool(QStringLiteral("has_seen_tutorial"), true);
    // The callback only logs a failed write; the tour ends whatever the result.
    store.whenWritten(this, [](bool written) {
        if (!written)
            debugLog(QStringLiteral("Storing has_seen_tutorial failed; it is written with the next change"));
    });
    // Needed here because enterStep() does nothing once the controller is inactive, so a tour
    // ended on the selection step would leave its verse selected.
    if (m_provider)
        m_provider->clearSelectedVerses();
    if (m_controller)
        m_controller->finish();
}
