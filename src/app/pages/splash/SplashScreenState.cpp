#include "pages/splash/SplashScreenState.h"

#include "config/BuildConfig.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "utils/DesktopLayout.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <random>

namespace {
std::function<bool()> &readinessHook()
{
    static std::function<bool()> hook;
    return hook;
}

SplashScreenState::Timing &timing()
{
    static SplashScreenState::Timing value;
    return value;
}
} // namespace

SplashScreenState::SplashScreenState(QObject *parent) : QObject(parent) {}

SplashScreenState::~SplashScreenState() = default;

bool SplashScreenState::desktop()
{
    return DesktopLayout::supported();
}

void SplashScreenState::setReadiness(std::function<bool()> readiness)
{
    readinessHook() = std::move(readiness);
}

void SplashScreenState::setTimingForTests(Timing value)
{
    timing() = value;
}

void SplashScreenState::start(QQuickItem *screen)
{
    m_created.start();
    // The version arrives without waiting.
    QTimer::singleShot(0, this, [this] {
        m_version = QString::fromLatin1(buildconfig::appVersion);
        emit versionChanged();
    });
    if (!screen) {
        QTimer::singleShot(0, this, &SplashScreenState::waitAndNavigate);
        return;
    }
    if (screen->window()) {
        waitForFirstFrame(screen->window());
        return;
    }
    m_frameWatch = connect(screen, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
        if (!window)
            return;
        disconnect(m_frameWatch);
        waitForFirstFrame(window);
    });
}

// The wait, and with it the making of the main screen behind the splash, starts once the splash's
// first frame has been handed to the renderer: the frame that began after it was made is that
// frame, and the one after begins once it is synchronised. Frames begin on this thread.
void SplashScreenState::waitForFirstFrame(QQuickWindow *window)
{
    m_frameWatch = connect(window, &QQuickWindow::afterAnimating, this, [this, window] {
        if (++m_framesBegun < 2) {
            window->update();
            return;
        }
        disconnect(m_frameWatch);
        waitAndNavigate();
    });
    window->update();
}

void SplashScreenState::waitAndNavigate()
{
    if (m_waitStarted)
        return;
    m_waitStarted = true;
    if (!m_created.isValid())
        m_created.start();
    m_waiting.start();
    poll();
}

// While the reading state is not ready and the 8 s have not passed, checks again 50 ms later. The
// timers belong to this object, so a closed screen stops the wait at its next step.
void SplashScreenState::poll()
{
    const auto &ready = readinessHook();
    const bool isReady = !ready || ready();
    if (!isReady && m_waiting.elapsed() < timing().deadline.count()) {
        QTimer::singleShot(timing().poll, this, &SplashScreenState::poll);
        return;
    }
    // Read once: the screen made behind the splash and the one it is replaced by ask for the same tour.
    m_showTour = !hasSeenTutorial();
    emit prepare(m_showTour);
    finish();
}

// Replaces the splash once it has stood its minimum, looking again at least every poll interval (the
// minimum is read at each look: a test holds the splash with a long one and lets it go).
void SplashScreenState::finish()
{
    if (m_navigated)
        return;
    const std::chrono::milliseconds rest(timing().minimum.count() - m_created.elapsed());
    if (rest.count() > 0) {
        QTimer::singleShot(std::min(rest, timing().poll), this, &SplashScreenState::finish);
        return;
    }
    m_navigated = true;
    emit navigatedChanged();
    emit replace(m_showTour);
}

bool SplashScreenState::hasSeenTutorial()
{
    try {
        PreferenceStore &store = PreferenceStore::instance();
        if (!store.contains(QStringLiteral("has_seen_tutorial")))
            return false;
        const std::optional<bool> seen = store.getBool(QStringLiteral("has_seen_tutorial"));
        return seen.value_or(true); // a value of another kind cannot be read: counts as seen
    } catch (const std::exception &error) {
        debugLog(QStringLiteral("Reading has_seen_tutorial failed: ") + QString::fromUtf8(error.what()));
        return true;
    }
}

void SplashScreenState::handOver(QObject *page, QObject *route)
{
    if (page && route)
        page->setParent(route);
}

const QList<SplashParticle> &SplashScreenState::particles()
{
    static const QList<SplashParticle> list = [] {
        // A fixed seed: the same field on every start and every platform (mt19937 is fully specified;
        // the numbers are drawn from its raw output, not through a library distribution).
        std::mt19937 generator(7);
        const auto next = [&generator] { return double(generator() >> 8) / double(1u << 24); };
        QList<SplashParticle> particles;
        for (int i = 0; i < 26; ++i) {
            SplashParticle p;
            p.x = next();
            p.y = next();
            p.radius = 0.8 + 2.2 * next();
            p.speed = 0.08 + 0.25 * next();
            p.phase = next();
            p.drift = (next() - 0.5) * 0.04;
            particles.append(p);
        }
        return particles;
    }();
    return list;
}
