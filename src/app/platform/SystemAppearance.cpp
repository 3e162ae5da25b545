/*
 * Asks the desktop's settings portal over D-Bus whether dark is preferred when the single instance
 * is made, then follows its change signal. Both paths decode the value with prefersDark and keep
 * it in m_portalDark, which isDark returns unless a test answer is set.
 */
#include "platform/SystemAppearance.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr int portalTimeoutMs = 300;

// color-scheme: 0 no preference, 1 prefer dark, 2 prefer light. Portals wrap the value in one or
// two variants.
bool prefersDark(QVariant value)
{
    // Each pass strips one variant layer: a 1 wrapped twice takes two passes, a bare 1 none.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // A value that does not convert to a number counts as light, as 0 and 2 do.
    return ok && scheme == 1;
}
} // namespace

SystemAppearance &SystemAppearance::instance()
{
    static SystemAppearance *appearance = new SystemAppearance; // lives for the whole run
    return *appearance;
}

SystemAppearance::SystemAppearance()
{
    read();
}

bool SystemAppearance::isDark() const
{
    return m_testDark.value_or(m_portalDark);
}

void SystemAppearance::read()
{
    // Reset first, so that every early return and a failed call below leave light.
    m_portalDark = false;
    if (!SessionBus::isAnnounced())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the call lets a change made during it still arrive as a signal. A failed
    // connect leaves the flag false, so the next read tries again.
    if (!m_subscribed) {
        m_subscribed = bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                                   SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << appearanceGroup << colorSchemeKey;
    // Holds the calling thread for at most 300 ms; a timeout yields an error message, not a reply,
    // and light stays.
    const QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_portalDark = prefersDark(reply.arguments().constFirst());
}

void SystemAppearance::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    const bool dark = prefersDark(value.variant());
    if (dark == m_portalDark)
        return;
    m_portalDark = dark;
    // Under a test answer the portal's value is still recorded, but isDark does not change, so
    // nothing is emitted.
    if (!m_testDark)
        emit changed();
}

void SystemAppearance::setDarkForTests(std::optional<bool> dark)
{
    instance().m_testDark = dark;
    emit instance().changed();
}

void SystemAppearance::rereadForTests()
{
    instance().read();
}
