/*
 * Asks the desktop's screen saver over D-Bus to keep the display on, and takes the request back
 * later. What the caller wants (enabled) and what was granted (cookie) are kept apart in one
 * shared state, because the answer to Inhibit arrives asynchronously. setEnabled records the wish
 * before it calls inhibit or release, and the reply handler checks the grant against the latest
 * wish.
 */
#include "platform/WakeLock.h"

#include "platform/DebugLog.h"
#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <optional>

namespace {
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

struct WakeLockState
{
    bool enabled = false;
    // True from sending Inhibit until its reply; without it a second request could go out, and its
    // cookie would overwrite the first, which could then no longer be released.
    bool inhibitPending = false;
    QString reason;
    std::optional<uint> cookie;
};

WakeLockState &wakeLockState()
{
    static WakeLockState s;
    return s;
}

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface, method);
}

void release()
{
    auto &s = wakeLockState();
    // There is no cookie while Inhibit is still pending either; the reply handler then calls
    // release itself.
    if (!s.cookie)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << *s.cookie;
    // Cleared without waiting for an answer, so a repeated release sends nothing.
    s.cookie.reset();
    QDBusConnection::sessionBus().asyncCall(call);
}

void inhibit()
{
    auto &s = wakeLockState();
    if (s.cookie || s.inhibitPending || !SessionBus::isAnnounced())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Veltrane") << s.reason;
    s.inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        auto &s = wakeLockState();
        s.inhibitPending = false;
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            debugLog(QStringLiteral("Screen wake lock unavailable: ") + reply.error().message());
            return;
        }
        s.cookie = reply.value();
        if (!s.enabled) // switched off while the request was on its way
            release();
    });
}
} // namespace

namespace WakeLock {
void setEnabled(bool enabled, const QString &reason)
{
    wakeLockState().enabled = enabled;
    if (!reason.isEmpty())
        wakeLockState().reason = reason;
    if (enabled)
        inhibit();
    else
        release();
}

bool isEnabled() { return wakeLockState().enabled; }
} // namespace WakeLock
