/*
 * Answers D-Bus reads of one setting from colorScheme and signals its changes; other processes can
 * reach Read by the service name only after publish() has succeeded.
 */
#include "SettingsPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace testsupport {
namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
} // namespace

SettingsPortal::~SettingsPortal()
{
    if (m_published) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service);
        bus.unregisterObject(path);
    }
}

bool SettingsPortal::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name is claimed, so a client that sees the service
    // appear can already call Read.
    m_published = bus.registerObject(path, this, QDBusConnection::ExportAllSlots) && bus.registerService(service);
    return m_published;
}

void SettingsPortal::announce(uint scheme)
{
    // Stored before the signal is sent, so a Read made in response returns the new scheme.
    colorScheme = scheme;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    signal << appearance << colorSchemeKey << QVariant::fromValue(QDBusVariant(scheme));
    QDBusConnection::sessionBus().send(signal);
}

QDBusVariant SettingsPortal::Read(const QString &group, const QString &key)
{
    // Any other group or key gets an empty string in the same two variants, not a D-Bus error.
    if (group != appearance || key != colorSchemeKey)
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
    // Scheme 1 goes out as variant(variant(uint 1)), while announce() wraps it only once.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
}

} // namespace testsupport
