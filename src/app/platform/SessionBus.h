#pragma once
// Whether a D-Bus session bus is there to use, and keeping the process from launching one. Without an
// announced bus, the D-Bus libraries (Qt's, and GLib's under the credential store) launch a bus daemon
// of their own for an X display and leave it running after the program ends; the keyring that bus
// starts then asks for a new password. The program only ever uses a bus the desktop already runs.
// Header only: the host executable uses it too.

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace SessionBus {

// An address that reaches no bus: set when none is announced, so that nothing launches one.
inline constexpr char noBusAddress[] = "disabled:";

// Whether the environment announces a session bus: DBUS_SESSION_BUS_ADDRESS, or the socket a systemd
// user session keeps at $XDG_RUNTIME_DIR/bus without announcing it. Always on Windows.
inline bool isAnnounced()
{
#ifdef Q_OS_WIN
    return true;
#else
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address != noBusAddress;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#endif
}

// Called first thing in the process: without an announced bus, the address is set to one that
// reaches none, for every library the process loads.
inline void neverLaunchOne()
{
    if (!isAnnounced())
        qputenv("DBUS_SESSION_BUS_ADDRESS", noBusAddress);
}

} // namespace SessionBus
