#pragma once
// A stand-in for the desktop's settings portal (org.freedesktop.portal.Settings) on the session bus,
// as far as the application and the host ask it: the appearance's "color-scheme" (0 no preference,
// 1 dark, 2 light), wrapped in two variants as the portal does, and its change signal. On the bus
// from publish() until the object goes.

#include <QDBusVariant>
#include <QObject>

namespace testsupport {

class SettingsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    ~SettingsPortal() override;

    // Registers the portal's service and object on the session bus; false when that fails.
    bool publish();
    // Sets the scheme and tells the bus that it changed.
    void announce(uint scheme);

    uint colorScheme = 0;

public slots:
    QDBusVariant Read(const QString &group, const QString &key);

private:
    bool m_published = false;
};

} // namespace testsupport
