/*
 * Reads the desktop's colour scheme from the settings portal, follows its changes and passes the
 * result to the window manager. The constructor makes one blocking read and then subscribes; both
 * the reply and later signals go through colorSchemeFromPortalValue, and m_scheme holds the last
 * result. applyTitleBarScheme is separate and keeps no state: its caller hands it the scheme, at
 * the start and again after changed().
 */
#include "DesktopColorScheme.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstring>

namespace host {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The false argument asks the server to create the atom if it does not exist yet, so a missing
    // name is no failure. The reply belongs to the caller and is freed below; free accepts null.
    const auto cookie = xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace

ColorScheme colorSchemeFromPortalValue(const QVariant &value)
{
    QVariant inner = value;
    // Unwraps as many layers as there are: a uint 1 inside two variants takes two rounds and gives
    // Dark.
    while (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    // The type must match exactly; a signed 1 or the string "1" is not converted but gives
    // Unknown.
    if (inner.metaType() != QMetaType::fromType<uint>())
        return ColorScheme::Unknown;
    switch (inner.toUInt()) {
    case 0: return ColorScheme::NoPreference;
    case 1: return ColorScheme::Dark;
    case 2: return ColorScheme::Light;
    default: return ColorScheme::Unknown;
    }
}

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent)
{
    // Tested before sessionBus(), because the first call to that opens the connection.
    if (!SessionBus::isAnnounced())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, 1000);
    // An error, a timeout or an empty reply leaves the scheme Unknown, yet the subscription below
    // is still made, so a later signal can set it.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_scheme = colorSchemeFromPortalValue(reply.arguments().constFirst());
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void DesktopColorScheme::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for other settings too.
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    const ColorScheme scheme = colorSchemeFromPortalValue(value.variant());
    // An unreadable value keeps the last known scheme, and a repeated one does not emit changed()
    // again.
    if (scheme == ColorScheme::Unknown || scheme == m_scheme)
        return;
    // Stored before the signal, since a listener calls scheme() to learn the new value.
    m_scheme = scheme;
    emit changed();
}

void applyTitleBarScheme(QWindow *window, ColorScheme scheme)
{
    // The interface is null when Qt does not run on X11, for instance on Wayland.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !x11 || scheme == ColorScheme::Unknown)
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
    if (variant == XCB_ATOM_NONE)
        return;
    if (scheme == ColorScheme::NoPreference) {
        xcb_delete_property(connection, id, variant);
    } else {
        const char *text = scheme == ColorScheme::Dark ? "dark" : "light";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, variant,
                            internAtom(connection, "UTF8_STRING"), 8, uint32_t(std::strlen(text)), text);
    }
    // xcb queues requests on the client side; without the flush the change could wait there until
    // something else sends the queue.
    xcb_flush(connection);
}

} // namespace host
