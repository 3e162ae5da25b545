#pragma once
// The freedesktop screen saver on the test's session bus (run the test under dbus-run-session): it
// records every call and the inhibitions it holds, by cookie.

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace testsupport {

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QSet<uint> held;
    QStringList calls;

    // Takes the screen saver's name and path on the session bus; false when it could not.
    bool publish()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_published = bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportAllSlots)
                      && bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        return m_published;
    }
    ~FakeScreenSaver() override
    {
        if (!m_published)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls.append(QStringLiteral("Inhibit ") + application + QStringLiteral(": ") + reason);
        held.insert(++m_next);
        return m_next;
    }
    void UnInhibit(uint cookie)
    {
        calls.append(QStringLiteral("UnInhibit ") + QString::number(cookie));
        held.remove(cookie);
    }

private:
    uint m_next = 40;
    bool m_published = false;
};

} // namespace testsupport
