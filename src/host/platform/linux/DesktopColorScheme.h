#pragma once
// The desktop's light or dark preference as the freedesktop appearance portal tells it over the
// session bus, followed while the host runs. Without a session bus or a portal it stays unknown.

#include <QDBusVariant>
#include <QObject>

class QWindow;

namespace host {

enum class ColorScheme {
    Unknown,      // nothing tells: the title bar keeps its current look
    NoPreference, // the desktop's default look
    Dark,
    Light,
};

// The portal's "color-scheme" value (0 no preference, 1 dark, 2 light), possibly wrapped in
// variants as older portals reply; Unknown for anything else.
ColorScheme colorSchemeFromPortalValue(const QVariant &value);

class DesktopColorScheme : public QObject
{
    Q_OBJECT
public:
    // Reads the preference once (waiting at most a second) and subscribes to its changes.
    explicit DesktopColorScheme(QObject *parent = nullptr);
    ColorScheme scheme() const { return m_scheme; }

signals:
    void changed();

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    ColorScheme m_scheme = ColorScheme::Unknown;
};

// Tells the window manager which title-bar variant to draw (the X11 property _GTK_THEME_VARIANT);
// does nothing on other platforms or when the scheme is unknown.
void applyTitleBarScheme(QWindow *window, ColorScheme scheme);

} // namespace host
