#pragma once
// The appearance and reading-chrome settings: theme mode, accent colour, page backgrounds, glass,
// interface language, reading font size and line spacing, screen wake lock, navigation chrome, red
// letters and the style of marked verses.
//
// Made with defaults at start-up; initialize() loads the stored values once. Every setter applies
// its value, writes its own preference key at once and notifies (also when the value is unchanged).
// Until initialize() has run, setFontSize, setThemeMode, applyReadingTheme and resetToDefaults do
// nothing, and the other setters change the value in memory and notify but store nothing (there is
// no store handle yet), except setDesktopSidebarEnabled, which always stores.

#include "platform/PreferenceStore.h"
#include "platform/ProvidedInstance.h"
#include "styles/Appearance.h"
#include "styles/ReadingThemePreset.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class ColorProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double lineSpacing READ lineSpacing NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(QColor colorSchemeSeed READ colorSchemeSeed NOTIFY changed)
    Q_PROPERTY(QColor appBarColorLight READ appBarColorLight NOTIFY changed)
    Q_PROPERTY(QColor appBarColorDark READ appBarColorDark NOTIFY changed)
    Q_PROPERTY(Appearance::ThemeMode themeMode READ themeMode NOTIFY changed)
    Q_PROPERTY(bool keepScreenOn READ keepScreenOn NOTIFY changed)
    Q_PROPERTY(int darkBgIndex READ darkBgIndex NOTIFY changed)
    Q_PROPERTY(int lightBgIndex READ lightBgIndex NOTIFY changed)
    Q_PROPERTY(bool floatingNavBar READ floatingNavBar NOTIFY changed)
    Q_PROPERTY(bool desktopSidebarEnabled READ desktopSidebarEnabled NOTIFY changed)
    Q_PROPERTY(bool navArrowsAtTop READ navArrowsAtTop NOTIFY changed)
    Q_PROPERTY(bool showNavArrows READ showNavArrows NOTIFY changed)
    Q_PROPERTY(bool fullScreenReading READ fullScreenReading NOTIFY changed)
    Q_PROPERTY(bool redLetterEnabled READ redLetterEnabled NOTIFY changed)
    Q_PROPERTY(Appearance::MarkedVerseStyle markedVerseStyle READ markedVerseStyle NOTIFY changed)
    Q_PROPERTY(bool markedVerseIncludesNumber READ markedVerseIncludesNumber NOTIFY changed)
    Q_PROPERTY(bool glassUiEnabled READ glassUiEnabled NOTIFY changed)
    Q_PROPERTY(double glassTransparency READ glassTransparency NOTIFY changed)
    Q_PROPERTY(QString appLanguage READ appLanguage NOTIFY changed)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY changed)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY changed)
    Q_PROPERTY(QVariantList readingThemePresets READ readingThemePresets CONSTANT)
    Q_PROPERTY(int selectedReadingTheme READ selectedReadingTheme NOTIFY changed)

public:
    static constexpr double defaultLineSpacing = 1.4;
    static constexpr double defaultFontSize = 22;
    static constexpr QRgb defaultColorSchemeSeed = 0xFF006773;
    static constexpr QRgb defaultAppBarColorLight = 0xFFFFFFFF;
    static constexpr QRgb defaultAppBarColorDark = 0xFF18333A;
    static constexpr double defaultGlassTransparency = 0.8;
    static constexpr double maxGlassTransparency = 0.95;
    static constexpr int darkBackgroundCount = 7;
    static constexpr int lightBackgroundCount = 8;

    explicit ColorProvider(QObject *parent = nullptr);

    // Loads every setting from the preference store (the start-up calls it once, after the first frame).
    Q_INVOKABLE void initialize();

    double lineSpacing() const { return m_values.lineSpacing; }
    double fontSize() const { return m_values.fontSize; }
    QColor colorSchemeSeed() const { return m_values.colorSchemeSeed; }
    QColor appBarColorLight() const { return m_values.appBarColorLight; }
    QColor appBarColorDark() const { return m_values.appBarColorDark; }
    Appearance::ThemeMode themeMode() const { return m_values.themeMode; }
    bool keepScreenOn() const { return m_values.keepScreenOn; }
    int darkBgIndex() const { return m_values.darkBgIndex; }
    int lightBgIndex() const { return m_values.lightBgIndex; }
    bool floatingNavBar() const { return m_values.floatingNavBar; }
    bool desktopSidebarEnabled() const { return m_values.desktopSidebarEnabled; }
    bool navArrowsAtTop() const { return m_values.navArrowsAtTop; }
    bool showNavArrows() const { return m_values.showNavArrows; }
    bool fullScreenReading() const { return m_values.fullScreenReading; }
    bool redLetterEnabled() const { return m_values.redLetterEnabled; }
    Appearance::MarkedVerseStyle markedVerseStyle() const { return m_values.markedVerseStyle; }
    bool markedVerseIncludesNumber() const { return m_values.markedVerseIncludesNumber; }
    bool glassUiEnabled() const { return m_values.glassUiEnabled; }
    double glassTransparency() const { return m_values.glassTransparency; }
    QString appLanguage() const { return m_values.appLanguage; }
    bool isInitialized() const { return m_isInitialized; }
    // Dark when the mode is dark, or system while the desktop prefers dark.
    bool isDarkMode() const;
    QVariantList readingThemePresets() const;

    Q_INVOKABLE void applyWakeLockSetting();

    Q_INVOKABLE void setColor(const QColor &color);
    Q_INVOKABLE void setThemeMode(Appearance::ThemeMode mode);
    Q_INVOKABLE void setFontSize(double size);
    Q_INVOKABLE void setLineSpacing(double spacing);
    Q_INVOKABLE void setKeepScreenOn(bool on);
    Q_INVOKABLE void setFloatingNavBar(bool on);
    Q_INVOKABLE void setDesktopSidebarEnabled(bool on);
    Q_INVOKABLE void setShowNavArrows(bool on);
    Q_INVOKABLE void setFullScreenReading(bool on);
    Q_INVOKABLE void setRedLetterEnabled(bool on);
    Q_INVOKABLE void setMarkedVerseStyle(Appearance::MarkedVerseStyle style);
    Q_INVOKABLE void setMarkedVerseIncludesNumber(bool on);
    Q_INVOKABLE void setGlassUiEnabled(bool on);
    Q_INVOKABLE void setGlassTransparency(double transparency);
    Q_INVOKABLE void setAppLanguage(const QString &code);
    Q_INVOKABLE void setDarkBgIndex(int index);
    Q_INVOKABLE void setLightBgIndex(int index);
    Q_INVOKABLE void applyReadingTheme(const ReadingThemePreset &preset);
    Q_INVOKABLE void resetToDefaults();

    // The theme sheet's mark: the mode, that mode's background and the accent all equal the preset's.
    Q_INVOKABLE bool isReadingThemeSelected(const ReadingThemePreset &preset) const;
    // The index of the first built-in preset so marked; -1 when none is.
    int selectedReadingTheme() const;

signals:
    void changed();

private:
    struct Values;
    void write(const QString &key, const PreferenceStore::Value &value);
    // A plain switch: set, store, notify.
    void setSwitch(bool Values::*field, const QString &key, bool on);

    PreferenceStore *m_store = nullptr; // obtained by initialize()

    // The settings, in declaration order, with their defaults.
    struct Values
    {
        double lineSpacing = defaultLineSpacing;
        double fontSize = defaultFontSize;
        QColor colorSchemeSeed = QColor::fromRgba(defaultColorSchemeSeed);
        QColor appBarColorLight = QColor::fromRgba(defaultAppBarColorLight);
        QColor appBarColorDark = QColor::fromRgba(defaultAppBarColorDark);
        Appearance::ThemeMode themeMode = Appearance::ThemeMode::Light;
        bool keepScreenOn = false;
        int darkBgIndex = 0;
        int lightBgIndex = 0;
        bool floatingNavBar = true;
        bool desktopSidebarEnabled = true;
        bool navArrowsAtTop = false;
        bool showNavArrows = true;
        bool fullScreenReading = false;
        bool redLetterEnabled = false;
        Appearance::MarkedVerseStyle markedVerseStyle = Appearance::MarkedVerseStyle::Highlighter;
        bool markedVerseIncludesNumber = false;
        bool glassUiEnabled = false;
        double glassTransparency = defaultGlassTransparency;
        QString appLanguage = QStringLiteral("en");
    };
    Values m_values;
    bool m_isInitialized = false;
};

// ColorProvider in QML: the singleton the start-up provides (ProvidedInstance<ColorProvider>::provide).
struct ColorProviderForQml
{
    Q_GADGET
    QML_FOREIGN(ColorProvider)
    QML_NAMED_ELEMENT(ColorProvider)
    QML_SINGLETON
public:
    static ColorProvider *create(QQmlEngine *, QJSEngine *) { return ProvidedInstance<ColorProvider>::forQml(); }
};
