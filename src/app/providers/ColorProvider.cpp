/*
 * Keeps the settings in one Values struct and moves them between memory and the preference store
 * under fixed key names. initialize() fills the struct through Reader, which replaces absent or
 * mistyped entries with defaults; numbers with limits pass through clampReal() or clampIndex().
 * Setters change the struct before they emit changed(), so a slot that reads a property back gets
 * the new value. write() is the shared way into the store and does nothing until initialize() has
 * obtained the handle. The wake lock and the message language live outside this object and have to
 * be told separately when their setting changes.
 */
#include "providers/ColorProvider.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/SystemAppearance.h"
#include "platform/WakeLock.h"

#include <algorithm>
#include <cmath>

namespace {
namespace key {
// These names are the stored form of the settings, shared by initialize() and the writers.
// Renaming one makes initialize() miss the value saved under the old name and fall back to the
// default.
const QString lineSpacing = QStringLiteral("lineSpacing");
const QString fontSize = QStringLiteral("fontSize");
const QString colorSchemeSeed = QStringLiteral("colorSchemeSeed");
const QString appBarColorLight = QStringLiteral("appBarColorLight");
const QString appBarColorDark = QStringLiteral("appBarColorDark");
const QString themeMode = QStringLiteral("themeMode");
const QString keepScreenOn = QStringLiteral("keepScreenOn");
const QString darkBgIndex = QStringLiteral("darkBgIndex");
const QString lightBgIndex = QStringLiteral("lightBgIndex");
const QString floatingNavBar = QStringLiteral("floatingNavBar");
const QString desktopSidebarEnabled = QStringLiteral("desktopSidebarEnabled");
const QString navArrowsAtTop = QStringLiteral("navArrowsAtTop");
const QString showNavArrows = QStringLiteral("showNavArrows");
const QString fullScreenReading = QStringLiteral("fullScreenReading");
const QString redLetterEnabled = QStringLiteral("redLetterEnabled");
const QString markedVerseStyle = QStringLiteral("markedVerseStyle");
const QString markedVerseIncludesNumber = QStringLiteral("markedVerseIncludesNumber");
const QString glassUiEnabled = QStringLiteral("glassUiEnabled");
const QString glassTransparency = QStringLiteral("glassTransparency");
const QString appLanguage = QStringLiteral("appLanguage");
} // namespace key

// Out-of-range values are clamped, never refused; a value that is not a number takes the lower bound.
double clampReal(double value, double low, double high)
{
    // NaN is tested first because it compares false with both bounds, so std::clamp would hand it
    // straight through. A font size of 50 becomes 40, and NaN becomes 8.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

int clampIndex(qint64 value, int count)
{
    // The clamp runs on 64 bits before the narrowing to int, so a huge stored number cannot wrap
    // round into a valid index. With a count of 7, 9 gives 6 and -3 gives 0. The count must be at
    // least 1, or the bounds would cross.
    return int(std::clamp<qint64>(value, 0, count - 1));
}

qint64 storedArgb(const QColor &color)
{
    // The unsigned 32-bit ARGB value is widened, so an opaque colour stays positive: 0xFF006773 is
    // stored as 4278216563. Reader::color() turns it back.
    return qint64(color.rgba());
}

// Readers that fall back to the default when the key is absent or holds another type.
class Reader
{
public:
    explicit Reader(const PreferenceStore &store) : m_store(store) {}

    double real(const QString &key, double fallback) const { return checked(key, m_store.getNumber(key), fallback); }
    qint64 integer(const QString &key, qint64 fallback) const { return checked(key, m_store.getInt(key), fallback); }
    bool boolean(const QString &key, bool fallback) const { return checked(key, m_store.getBool(key), fallback); }
    QString text(const QString &key, const QString &fallback) const
    {
        return checked(key, m_store.getString(key), fallback);
    }
    QColor color(const QString &key, QRgb fallback) const
    {
        // The mask keeps the low 32 bits, so a colour held as a negative number also reads
        // correctly: -1 becomes 0xFFFFFFFF, opaque white.
        return QColor::fromRgba(QRgb(integer(key, fallback) & 0xFFFFFFFF));
    }

private:
    template<typename T>
    T checked(const QString &key, const std::optional<T> &value, const T &fallback) const
    {
        // An empty optional can mean an absent key or a value of another type. contains() tells
        // the two apart, so that a first start with nothing stored does not fill the log.
        if (value)
            return *value;
        if (m_store.contains(key))
            debugLog(QStringLiteral("Ignoring the stored setting ") + key + QStringLiteral(": it has another type"));
        return fallback;
    }

    // Held by reference, so a Reader must not outlive its store; initialize() uses one as a local.
    const PreferenceStore &m_store;
};
} // namespace

ColorProvider::ColorProvider(QObject *parent) : QObject(parent)
{
    // The desktop's appearance affects isDarkMode() only in system mode, so in the other modes the
    // signal is not passed on. Giving `this` as the context ends the connection when the provider
    // is destroyed.
    connect(&SystemAppearance::instance(), &SystemAppearance::changed, this, [this] {
        if (m_values.themeMode == Appearance::ThemeMode::System)
            emit changed();
    });
}

void ColorProvider::initialize()
{
    // Set before anything else because Reader needs the store, and because write() starts storing
    // from here on.
    m_store = &PreferenceStore::instance();
    const Reader read(*m_store);
    m_values.fontSize = read.real(key::fontSize, defaultFontSize);
    m_values.lineSpacing = read.real(key::lineSpacing, defaultLineSpacing);
    m_values.colorSchemeSeed = read.color(key::colorSchemeSeed, defaultColorSchemeSeed);
    m_values.appBarColorLight = read.color(key::appBarColorLight, defaultAppBarColorLight);
    m_values.appBarColorDark = read.color(key::appBarColorDark, defaultAppBarColorDark);
    m_values.themeMode = Appearance::themeModeFromName(read.text(key::themeMode, QStringLiteral("light")));
    m_values.keepScreenOn = read.boolean(key::keepScreenOn, false);
    m_values.floatingNavBar = read.boolean(key::floatingNavBar, true);
    m_values.desktopSidebarEnabled = read.boolean(key::desktopSidebarEnabled, true);
    m_values.navArrowsAtTop = read.boolean(key::navArrowsAtTop, false);
    m_values.showNavArrows = read.boolean(key::showNavArrows, true);
    m_values.fullScreenReading = read.boolean(key::fullScreenReading, false);
    m_values.redLetterEnabled = read.boolean(key::redLetterEnabled, false);
    // A name that is not recognised gives an empty optional, which ends as Highlighter.
    m_values.markedVerseStyle = Appearance::markedVerseStyleFromName(read.text(key::markedVerseStyle, QString()))
                             .value_or(Appearance::MarkedVerseStyle::Highlighter);
    m_values.markedVerseIncludesNumber = read.boolean(key::markedVerseIncludesNumber, false);
    m_values.glassUiEnabled = read.boolean(key::glassUiEnabled, false);
    // Clamped after the fallback is chosen, so a stored 1.0 loads as 0.95 while an absent key
    // gives 0.8.
    m_values.glassTransparency = clampReal(read.real(key::glassTransparency, defaultGlassTransparency), 0,
                                    maxGlassTransparency);
    m_values.appLanguage = read.text(key::appLanguage, QStringLiteral("en"));
    // The stored index may lie outside the present range: with 7 dark backgrounds a stored 9 loads
    // as 6, the last one.
    m_values.darkBgIndex = clampIndex(read.integer(key::darkBgIndex, 0), darkBackgroundCount);
    m_values.lightBgIndex = clampIndex(read.integer(key::lightBgIndex, 0), lightBackgroundCount);

    applyWakeLockSetting();
    // Raised before changed() is emitted, so slots see isInitialized as true and the setters that
    // wait for it already work when called from a slot.
    m_isInitialized = true;
    // The interface speaks the stored language from now on.
    AppMessages::instance().setLanguage(m_values.appLanguage);
    emit changed();
}

bool ColorProvider::isDarkMode() const
{
    // The desktop is asked only in system mode; light and dark modes decide by themselves.
    return m_values.themeMode == Appearance::ThemeMode::Dark
           || (m_values.themeMode == Appearance::ThemeMode::System && SystemAppearance::instance().isDark());
}

QVariantList ColorProvider::readingThemePresets() const
{
    // The list keeps the order of builtIn(), so the index from selectedReadingTheme() also fits
    // this list.
    QVariantList list;
    for (const ReadingThemePreset &preset : ReadingThemePreset::builtIn())
        list.append(QVariant::fromValue(preset));
    return list;
}

void ColorProvider::applyWakeLockSetting()
{
    // Passes false as well as true, so the same call takes the lock and releases it. It must run
    // after keepScreenOn has been changed.
    WakeLock::setEnabled(m_values.keepScreenOn, AppMessages::instance().text(QStringLiteral("wake_lock_reason")));
}

void ColorProvider::write(const QString &key, const PreferenceStore::Value &value)
{
    // The handle is null until initialize(), and a write before then is dropped without a message;
    // the value in memory stays changed.
    if (m_store)
        m_store->setValue(key, value);
}

// The member pointer and the key are passed separately and nothing checks that they belong
// together. A mismatched pair would change one setting in memory and overwrite another in the
// store.
void ColorProvider::setSwitch(bool Values::*field, const QString &key, bool on)
{
    m_values.*field = on;
    write(key, on);
    emit changed();
}

void ColorProvider::setColor(const QColor &color)
{
    m_values.colorSchemeSeed = color;
    write(key::colorSchemeSeed, storedArgb(color));
    emit changed();
}

void ColorProvider::setThemeMode(Appearance::ThemeMode mode)
{
    if (!m_isInitialized)
        return;
    // Stored as a name, not a number, so reordering the enum does not change what a saved setting
    // means.
    m_values.themeMode = mode;
    write(key::themeMode, Appearance::themeModeName(mode));
    emit changed();
}

void ColorProvider::setFontSize(double size)
{
    if (!m_isInitialized)
        return;
    // The clamped size is what gets stored and announced, so a request for 5 is kept as 8.
    m_values.fontSize = clampReal(size, 8, 40);
    write(key::fontSize, m_values.fontSize);
    emit changed();
}

void ColorProvider::setLineSpacing(double spacing)
{
    // Works before initialize() too, but a value set that early is replaced when initialize()
    // loads the store.
    m_values.lineSpacing = clampReal(spacing, 0.5, 3.0);
    write(key::lineSpacing, m_values.lineSpacing);
    emit changed();
}

void ColorProvider::setKeepScreenOn(bool on)
{
    m_values.keepScreenOn = on;
    write(key::keepScreenOn, on);
    // Applied before the signal, so listeners hear of the change after the lock has been asked to
    // follow it.
    applyWakeLockSetting();
    emit changed();
}

void ColorProvider::setFloatingNavBar(bool on) { setSwitch(&Values::floatingNavBar, key::floatingNavBar, on); }

void ColorProvider::setDesktopSidebarEnabled(bool on)
{
    m_values.desktopSidebarEnabled = on;
    emit changed();
    // Stored also before initialize(): the store is obtained here.
    PreferenceStore::instance().setBool(key::desktopSidebarEnabled, on);
}

void ColorProvider::setShowNavArrows(bool on) { setSwitch(&Values::showNavArrows, key::showNavArrows, on); }

void ColorProvider::setFullScreenReading(bool on) { setSwitch(&Values::fullScreenReading, key::fullScreenReading, on); }

void ColorProvider::setRedLetterEnabled(bool on) { setSwitch(&Values::redLetterEnabled, key::redLetterEnabled, on); }

void ColorProvider::setMarkedVerseStyle(Appearance::MarkedVerseStyle style)
{
    m_values.markedVerseStyle = style;
    write(key::markedVerseStyle, Appearance::markedVerseStyleName(style));
    emit changed();
}

void ColorProvider::setMarkedVerseIncludesNumber(bool on) { setSwitch(&Values::markedVerseIncludesNumber, key::markedVerseIncludesNumber, on); }

void ColorProvider::setGlassUiEnabled(bool on) { setSwitch(&Values::glassUiEnabled, key::glassUiEnabled, on); }

void ColorProvider::setGlassTransparency(double transparency)
{
    // The upper bound is 0.95, so a request for 1 stops short of full transparency.
    m_values.glassTransparency = clampReal(transparency, 0, maxGlassTransparency);
    if (m_isInitialized)
        write(key::glassTransparency, m_values.glassTransparency);
    emit changed();
}

void ColorProvider::setAppLanguage(const QString &code)
{
    m_values.appLanguage = code;
    write(key::appLanguage, code);
    // The language is switched before changed() goes out, so slots that fetch texts again get them
    // in the new language.
    AppMessages::instance().setLanguage(code);
    emit changed();
}

void ColorProvider::setDarkBgIndex(int index)
{
    m_values.darkBgIndex = clampIndex(index, darkBackgroundCount);
    // Widened to qint64, the type that Reader::integer() reads back in initialize().
    write(key::darkBgIndex, qint64(m_values.darkBgIndex));
    emit changed();
}

void ColorProvider::setLightBgIndex(int index)
{
    m_values.lightBgIndex = clampIndex(index, lightBackgroundCount);
    write(key::lightBgIndex, qint64(m_values.lightBgIndex));
    emit changed();
}

// Sets mode, accent, spacing and one background together and emits changed() once at the end, so
// listeners never see half a preset. Calling the single setters instead would notify after each
// step.
void ColorProvider::applyReadingTheme(const ReadingThemePreset &preset)
{
    if (!m_isInitialized)
        return;
    m_values.themeMode = preset.themeMode;
    m_values.colorSchemeSeed = preset.accentColor;
    m_values.lineSpacing = clampReal(preset.lineSpacing, 0.5, 3.0);
    // Only the index belonging to the preset's mode is replaced; the other background stays as the
    // user left it. A preset in system mode counts as light here, and isReadingThemeSelected()
    // makes the same choice, so the two must stay in step.
    if (preset.themeMode == Appearance::ThemeMode::Dark) {
        m_values.darkBgIndex = clampIndex(preset.backgroundIndex, darkBackgroundCount);
        write(key::darkBgIndex, qint64(m_values.darkBgIndex));
    } else {
        m_values.lightBgIndex = clampIndex(preset.backgroundIndex, lightBackgroundCount);
        write(key::lightBgIndex, qint64(m_values.lightBgIndex));
    }
    write(key::themeMode, Appearance::themeModeName(m_values.themeMode));
    write(key::colorSchemeSeed, storedArgb(m_values.colorSchemeSeed));
    write(key::lineSpacing, m_values.lineSpacing);
    emit changed();
}

void ColorProvider::resetToDefaults()
{
    if (!m_isInitialized)
        return;
    // Every setting back to its default, except the interface language.
    Values defaults;
    // Copied before the whole struct is overwritten. This is also why appLanguage is absent from
    // the writes below: its stored value is still right.
    defaults.appLanguage = m_values.appLanguage;
    m_values = defaults;

    // Defaults are written out as values, not removed, so each field of Values except appLanguage
    // needs its own line here. A new setting left out would return to its old value at the next
    // start.
    write(key::fontSize, m_values.fontSize);
    write(key::lineSpacing, m_values.lineSpacing);
    write(key::colorSchemeSeed, storedArgb(m_values.colorSchemeSeed));
    write(key::appBarColorLight, storedArgb(m_values.appBarColorLight));
    write(key::appBarColorDark, storedArgb(m_values.appBarColorDark));
    write(key::themeMode, Appearance::themeModeName(m_values.themeMode));
    write(key::keepScreenOn, m_values.keepScreenOn);
    write(key::floatingNavBar, m_values.floatingNavBar);
    write(key::desktopSidebarEnabled, m_values.desktopSidebarEnabled);
    write(key::navArrowsAtTop, m_values.navArrowsAtTop);
    write(key::showNavArrows, m_values.showNavArrows);
    write(key::fullScreenReading, m_values.fullScreenReading);
    write(key::redLetterEnabled, m_values.redLetterEnabled);
    write(key::markedVerseStyle, Appearance::markedVerseStyleName(m_values.markedVerseStyle));
    write(key::markedVerseIncludesNumber, m_values.markedVerseIncludesNumber);
    write(key::glassUiEnabled, m_values.glassUiEnabled);
    write(key::glassTransparency, m_values.glassTransparency);
    write(key::darkBgIndex, qint64(m_values.darkBgIndex));
    write(key::lightBgIndex, qint64(m_values.lightBgIndex));

    // keepScreenOn is now false, so this releases a lock that was held.
    applyWakeLockSetting();
    emit changed();
}

int ColorProvider::selectedReadingTheme() const
{
    const QList<ReadingThemePreset> &presets = ReadingThemePreset::builtIn();
    // The first match wins, so if two presets share mode, background and accent, the earlier one
    // is reported.
    for (int i = 0; i < presets.size(); ++i)
        if (isReadingThemeSelected(presets.at(i)))
            return i;
    return -1;
}

bool ColorProvider::isReadingThemeSelected(const ReadingThemePreset &preset) const
{
    // Line spacing is not compared, so changing it after applying a preset keeps the mark. Colours
    // are compared by their ARGB values, because QColor's own equality also depends on the colour
    // model in use.
    const bool dark = preset.themeMode == Appearance::ThemeMode::Dark;
    return m_values.themeMode == preset.themeMode && (dark ? m_values.darkBgIndex : m_values.lightBgIndex) == preset.backgroundIndex
           && m_values.colorSchemeSeed.rgba() == preset.accentColor.rgba();
}
