#pragma once
// The desktop's light or dark preference, for the theme mode "system".
//
// Read from the freedesktop appearance portal (org.freedesktop.appearance color-scheme) over the
// session bus, with a short timeout, and followed through the portal's change signal. Light when
// there is no bus, no portal or no preference. Tests set the answer themselves.

#include <QDBusVariant>
#include <QObject>
#include <optional>

class SystemAppearance : public QObject
{
    Q_OBJECT
public:
    static SystemAppearance &instance();

    bool isDark() const;

    // Tests: a fixed answer (notifies), or back to the portal's (nullopt).
    static void setDarkForTests(std::optional<bool> dark);
    // Tests: asks the portal again.
    static void rereadForTests();

signals:
    void changed();

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    SystemAppearance();
    void read();

    bool m_portalDark = false;
    bool m_subscribed = false;
    std::optional<bool> m_testDark;
};
