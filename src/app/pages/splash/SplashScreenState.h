#pragma once
// The splash screen's start-up wait: it waits for the reading state's first load (checking every 50 ms,
// at most 8 s), stays at least 1.2 s from its creation, reads whether the tutorial was seen, and then
// asks once to be replaced by the main screen (`replace`). As soon as the load has finished it asks
// for the main screen to be made behind it (`prepare`), so that the rest of the minimum hides that
// work. Also the application's version for the version line, and the particle field of the animation.

#include <QElapsedTimer>
#include <QMetaObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>

struct SplashParticle
{
    double x = 0;
    double y = 0;
    double radius = 0;
    double speed = 0;
    double phase = 0;
    double drift = 0;
};

class QQuickItem;
class QQuickWindow;

class SplashScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool navigated READ navigated NOTIFY navigatedChanged)
    // The replacement goes to the desktop workspace (true) or the reader page.
    Q_PROPERTY(bool desktop READ desktop CONSTANT)

public:
    struct Timing
    {
        std::chrono::milliseconds poll{50};
        std::chrono::milliseconds deadline{8000};
        std::chrono::milliseconds minimum{1200};
    };

    explicit SplashScreenState(QObject *parent = nullptr);
    ~SplashScreenState() override;

    QString version() const { return m_version; }
    bool navigated() const { return m_navigated; }
    static bool desktop();

    // Creation: asks for the version, records the moment and starts waitAndNavigate after the first
    // frame that shows `screen` (at once without a screen).
    Q_INVOKABLE void start(QQuickItem *screen = nullptr);
    Q_INVOKABLE void waitAndNavigate();

    // Whether the reading state has finished its first load (the start-up installs it).
    static void setReadiness(std::function<bool()> readiness);
    // Tests: the waits; a changed minimum counts for a splash already waiting.
    static void setTimingForTests(Timing timing);
    // "has_seen_tutorial": a stored value as stored, none as false, a store that cannot be read as true.
    static bool hasSeenTutorial();

    // The main screen made behind the splash goes with the route that shows it, not with the splash.
    Q_INVOKABLE static void handOver(QObject *page, QObject *route);

    // The 26 particles of the animation, the same on every start.
    static const QList<SplashParticle> &particles();

signals:
    void versionChanged();
    void navigatedChanged();
    // The reading state is ready: the main screen may be made now, out of sight (at most once, and
    // before `replace`).
    void prepare(bool showTour);
    // Replace the splash screen by the main screen, starting the tour when asked.
    void replace(bool showTour);

private:
    void waitForFirstFrame(QQuickWindow *window);
    void poll();
    void finish();

    QString m_version;
    bool m_navigated = false;
    QElapsedTimer m_created;
    QElapsedTimer m_waiting;
    bool m_waitStarted = false;
    bool m_showTour = false;
    QMetaObject::Connection m_frameWatch;
    int m_framesBegun = 0;
};
