// The appearance settings: defaults, the load with its clamps and fallbacks, every setter's key,
// stored type and notification, the guarded operations before the load, reading-theme presets and
// the reset.

#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"
#include "platform/SystemAppearance.h"
#include "platform/WakeLock.h"
#include "providers/ColorProvider.h"

#include <QtTest/QtTest>

using Appearance::MarkedVerseStyle;
using Appearance::ThemeMode;
using Value = PreferenceStore::Value;
// Drives a ColorProvider through its life: constructed, loaded from the preference store, changed
// by setters, presets or a reset, and loaded again. Most tests watch two channels at once, the
// provider's changed signal and the keys written to the PreferenceStore singleton, because a
// setting can change in memory without being stored. The tables hold raw store values, so
// PreferenceStore::Value needs this metatype declaration to pass through QFETCH. Spies are created
// after the setup steps whose signals should not count.
Q_DECLARE_METATYPE(PreferenceStore::Value)

namespace {
// Finds a built-in preset by its exact name. The reference points into the list builtIn() hands
// out, so it relies on that list outliving the call.
const ReadingThemePreset &preset(const QString &name)
{
    for (const ReadingThemePreset &p : ReadingThemePreset::builtIn())
        if (p.name == name)
            return p;
    // qFatal ends the process, so a misspelt name stops the whole run instead of failing one row,
    // and no return is needed after it.
    qFatal("no preset %s", qPrintable(name));
}

// The keys written to the store, in order.
class WriteLog
{
public:
    // Attaches to the store instance that exists now. After
    // PreferenceStore::resetInstanceForTests() the log does not follow the new instance, so read
    // keys() before such a reset.
    WriteLog() : m_spy(&PreferenceStore::instance(), &PreferenceStore::changed) {}
    QStringList keys() const
    {
        // The key is the first argument of the signal. Repeats are kept: storing themeMode twice
        // gives two entries, which lets a test count writes as well as check their order.
        QStringList list;
        for (const auto &args : m_spy)
            list.append(args.at(0).toString());
        return list;
    }
    void clear() { m_spy.clear(); }

private:
    QSignalSpy m_spy;
};

// One setter call and what it must store.
struct SetterCase
{
    // Becomes the data row's name, so it should differ from the others to show which case failed.
    const char *name;
    std::function<void(ColorProvider &)> call;
    QString key;
    // A variant, so its type counts too: an index must be written as qint64(6), since 6.0 or a
    // bool would be another alternative.
    Value stored;
    // Runs on the provider that was changed and later on a freshly loaded one, so it may look only
    // at state that a load restores.
    std::function<bool(const ColorProvider &)> applied;
};

// Built once, on first use, and kept for the whole run. The table function and the test index the
// same vector, so an index chosen in one means the same case in the other.
const std::vector<SetterCase> &setterCases()
{
    // Several cases pass a value outside the range and expect the limit both in memory and in the
    // store: font size 4 gives 8 and 41 gives 40, line spacing 5 gives 3.0, dark index 9 gives 6.
    // NaN, which compares false with everything, must end at the lower limit of 8. The colour is
    // expected as a positive qint64: 0xFFBE185D is 4290648157, which a signed 32-bit integer
    // cannot hold.
    static const std::vector<SetterCase> cases = {
        {"setColor", [](ColorProvider &c) { c.setColor(QColor::fromRgba(0xFFBE185D)); }, "colorSchemeSeed",
         qint64(0xFFBE185D), [](const ColorProvider &c) { return c.colorSchemeSeed().rgba() == 0xFFBE185D; }},
        {"setThemeMode dark", [](ColorProvider &c) { c.setThemeMode(ThemeMode::Dark); }, "themeMode",
         QStringLiteral("dark"), [](const ColorProvider &c) { return c.themeMode() == ThemeMode::Dark; }},
        {"setThemeMode system", [](ColorProvider &c) { c.setThemeMode(ThemeMode::System); }, "themeMode",
         QStringLiteral("system"), [](const ColorProvider &c) { return c.themeMode() == ThemeMode::System; }},
        {"setFontSize", [](ColorProvider &c) { c.setFontSize(18.5); }, "fontSize", 18.5,
         [](const ColorProvider &c) { return c.fontSize() == 18.5; }},
        {"setFontSize low", [](ColorProvider &c) { c.setFontSize(4); }, "fontSize", 8.0,
         [](const ColorProvider &c) { return c.fontSize() == 8; }},
        {"setFontSize high", [](ColorProvider &c) { c.setFontSize(41); }, "fontSize", 40.0,
         [](const ColorProvider &c) { return c.fontSize() == 40; }},
        {"setFontSize nan", [](ColorProvider &c) { c.setFontSize(qQNaN()); }, "fontSize", 8.0,
         [](const ColorProvider &c) { return c.fontSize() == 8; }},
        {"setLineSpacing", [](ColorProvider &c) { c.setLineSpacing(1.6); }, "lineSpacing", 1.6,
         [](const ColorProvider &c) { return c.lineSpacing() == 1.6; }},
        {"setLineSpacing high", [](ColorProvider &c) { c.setLineSpacing(5); }, "lineSpacing", 3.0,
         [](const ColorProvider &c) { return c.lineSpacing() == 3.0; }},
        {"setLineSpacing low", [](ColorProvider &c) { c.setLineSpacing(0.1); }, "lineSpacing", 0.5,
         [](const ColorProvider &c) { return c.lineSpacing() == 0.5; }},
        {"setKeepScreenOn", [](ColorProvider &c) { c.setKeepScreenOn(true); }, "keepScreenOn", true,
         [](const ColorProvider &c) { return c.keepScreenOn() && WakeLock::isEnabled(); }},
        {"setFloatingNavBar", [](ColorProvider &c) { c.setFloatingNavBar(false); }, "floatingNavBar", false,
         [](const ColorProvider &c) { return !c.floatingNavBar(); }},
        {"setDesktopSidebarEnabled", [](ColorProvider &c) { c.setDesktopSidebarEnabled(false); },
         "desktopSidebarEnabled", false, [](const ColorProvider &c) { return !c.desktopSidebarEnabled(); }},
        {"setShowNavArrows", [](ColorProvider &c) { c.setShowNavArrows(false); }, "showNavArrows", false,
         [](const ColorProvider &c) { return !c.showNavArrows(); }},
        {"setFullScreenReading", [](ColorProvider &c) { c.setFullScreenReading(true); }, "fullScreenReading", true,
         [](const ColorProvider &c) { return c.fullScreenReading(); }},
        {"setRedLetterEnabled", [](ColorProvider &c) { c.setRedLetterEnabled(true); }, "redLetterEnabled", true,
         [](const ColorProvider &c) { return c.redLetterEnabled(); }},
        {"setMarkedVerseStyle", [](ColorProvider &c) { c.setMarkedVerseStyle(MarkedVerseStyle::TextOnly); },
         "markedVerseStyle", QStringLiteral("textOnly"),
         [](const ColorProvider &c) { return c.markedVerseStyle() == MarkedVerseStyle::TextOnly; }},
        {"setMarkedVerseIncludesNumber", [](ColorProvider &c) { c.setMarkedVerseIncludesNumber(true); },
         "markedVerseIncludesNumber", true, [](const ColorProvider &c) { return c.markedVerseIncludesNumber(); }},
        {"setGlassUiEnabled", [](ColorProvider &c) { c.setGlassUiEnabled(true); }, "glassUiEnabled", true,
         [](const ColorProvider &c) { return c.glassUiEnabled(); }},
        {"setGlassTransparency", [](ColorProvider &c) { c.setGlassTransparency(0.5); }, "glassTransparency", 0.5,
         [](const ColorProvider &c) { return c.glassTransparency() == 0.5; }},
        {"setGlassTransparency high", [](ColorProvider &c) { c.setGlassTransparency(1.0); }, "glassTransparency",
         0.95, [](const ColorProvider &c) { return c.glassTransparency() == 0.95; }},
        {"setAppLanguage", [](ColorProvider &c) { c.setAppLanguage(QStringLiteral("am")); }, "appLanguage",
         QStringLiteral("am"),
         [](const ColorProvider &c) { return c.appLanguage() == "am" && AppMessages::instance().language() == "am"; }},
        {"setDarkBgIndex", [](ColorProvider &c) { c.setDarkBgIndex(9); }, "darkBgIndex", qint64(6),
         [](const ColorProvider &c) { return c.darkBgIndex() == 6; }},
        {"setLightBgIndex", [](ColorProvider &c) { c.setLightBgIndex(-2); }, "lightBgIndex", qint64(0),
         [](const ColorProvider &c) { return c.lightBgIndex() == 0; }},
    };
    return cases;
}
} // namespace

class TestColorProvider : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test and data row, also when one fails. The language, the wake lock and the
    // desktop's dark setting are held outside the provider, so destroying it does not by itself
    // put them back for the next test.
    void cleanup()
    {
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        WakeLock::setEnabled(false);
        SystemAppearance::setDarkForTests(std::nullopt);
    }

    // Reads a provider on which initialize() was never called, so these are the values the
    // interface sees before the load.
    void startsWithDefaults()
    {
        // Declared before the provider, so it is destroyed after it.
        testsupport::TestFolders folders;
        ColorProvider colors;
        QCOMPARE(colors.isInitialized(), false);
        // QCOMPARE compares doubles with a small relative tolerance, so 1.4 need not match to the
        // last bit.
        QCOMPARE(colors.lineSpacing(), 1.4);
        QCOMPARE(colors.fontSize(), 22.0);
        QCOMPARE(colors.colorSchemeSeed().rgba(), 0xFF006773u);
        QCOMPARE(colors.appBarColorLight().rgba(), 0xFFFFFFFFu);
        QCOMPARE(colors.appBarColorDark().rgba(), 0xFF18333Au);
        QCOMPARE(colors.themeMode(), ThemeMode::Light);
        QCOMPARE(colors.keepScreenOn(), false);
        QCOMPARE(colors.darkBgIndex(), 0);
        QCOMPARE(colors.lightBgIndex(), 0);
        QCOMPARE(colors.floatingNavBar(), true);
        QCOMPARE(colors.desktopSidebarEnabled(), true);
        QCOMPARE(colors.navArrowsAtTop(), false);
        QCOMPARE(colors.showNavArrows(), true);
        QCOMPARE(colors.fullScreenReading(), false);
        QCOMPARE(colors.redLetterEnabled(), false);
        QCOMPARE(colors.markedVerseStyle(), MarkedVerseStyle::Highlighter);
        QCOMPARE(colors.markedVerseIncludesNumber(), false);
        QCOMPARE(colors.glassUiEnabled(), false);
        QCOMPARE(colors.glassTransparency(), 0.8);
        QCOMPARE(colors.appLanguage(), QStringLiteral("en"));
        QCOMPARE(colors.isDarkMode(), false);
    }

    // With no key present the load must still notify once, so that listeners learn it is done. It
    // must not write the defaults back, or a setting nobody chose could no longer be told from a
    // chosen one.
    void freshInstallLoadsDefaultsAndStoresNothing()
    {
        testsupport::TestFolders folders;
        ColorProvider colors;
        QSignalSpy changed(&colors, &ColorProvider::changed);
        // Created before initialize(), so that a write made by the load itself would show up.
        WriteLog writes;
        colors.initialize();
        QCOMPARE(changed.size(), 1);
        QVERIFY(colors.isInitialized());
        QCOMPARE(colors.fontSize(), 22.0);
        QCOMPARE(colors.lineSpacing(), 1.4);
        QCOMPARE(colors.themeMode(), ThemeMode::Light);
        QVERIFY(writes.keys().isEmpty());
    }

    // Stores a value under every key and loads them together. Apart from the dark index, where -3
    // is clamped to the default 0, each expected value differs from the default, so a key the load
    // forgot would fail here.
    void loadsStoredValues()
    {
        testsupport::TestFolders folders;
        auto &store = PreferenceStore::instance();
        store.setDouble("fontSize", 50); // the load does not clamp these two
        store.setDouble("lineSpacing", 0.2);
        store.setInt("colorSchemeSeed", 0xFF3949AB);
        store.setInt("appBarColorLight", 0xFF101010);
        store.setInt("appBarColorDark", 0xFF202020);
        store.setString("themeMode", "dark");
        store.setBool("keepScreenOn", true);
        store.setBool("floatingNavBar", false);
        store.setBool("desktopSidebarEnabled", false);
        store.setBool("navArrowsAtTop", true);
        store.setBool("showNavArrows", false);
        store.setBool("fullScreenReading", true);
        store.setBool("redLetterEnabled", true);
        store.setString("markedVerseStyle", "rounded");
        store.setBool("markedVerseIncludesNumber", true);
        store.setBool("glassUiEnabled", true);
        // Above the upper limit, so the load gives 0.95, the same limit the setter applies.
        store.setDouble("glassTransparency", 1.0);
        store.setString("appLanguage", "am");
        // The two background indexes have different ranges: -3 is raised to 0 here, while 12 for
        // the light one is lowered to 7. The dark one ends at 6.
        store.setInt("darkBgIndex", -3);
        store.setInt("lightBgIndex", 12);

        ColorProvider colors;
        colors.initialize();
        QCOMPARE(colors.fontSize(), 50.0);
        QCOMPARE(colors.lineSpacing(), 0.2);
        QCOMPARE(colors.colorSchemeSeed().rgba(), 0xFF3949ABu);
        QCOMPARE(colors.appBarColorLight().rgba(), 0xFF101010u);
        QCOMPARE(colors.appBarColorDark().rgba(), 0xFF202020u);
        QCOMPARE(colors.themeMode(), ThemeMode::Dark);
        QVERIFY(colors.isDarkMode());
        QCOMPARE(colors.keepScreenOn(), true);
        // The load has to act on the setting as well as read it: the wake lock is taken without
        // any setter call.
        QVERIFY(WakeLock::isEnabled());
        QCOMPARE(colors.floatingNavBar(), false);
        QCOMPARE(colors.desktopSidebarEnabled(), false);
        QCOMPARE(colors.navArrowsAtTop(), true);
        QCOMPARE(colors.showNavArrows(), false);
        QCOMPARE(colors.fullScreenReading(), true);
        QCOMPARE(colors.redLetterEnabled(), true);
        QCOMPARE(colors.markedVerseStyle(), MarkedVerseStyle::Rounded);
        QCOMPARE(colors.markedVerseIncludesNumber(), true);
        QCOMPARE(colors.glassUiEnabled(), true);
        QCOMPARE(colors.glassTransparency(), 0.95);
        QCOMPARE(colors.appLanguage(), QStringLiteral("am"));
        // The stored language must also reach the message catalogue, not just the provider's own
        // getter.
        QCOMPARE(AppMessages::instance().language(), QStringLiteral("am"));
        QCOMPARE(colors.darkBgIndex(), 0);
        QCOMPARE(colors.lightBgIndex(), 7);
    }

    // Each row puts one odd value in the store and names the property to read back. Values of an
    // unusable type give the default, an integer is accepted where a real is expected, and a
    // number out of range is clamped.
    void unusualStoredValuesFallBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // An unknown name gives System, although a missing key gives Light. The two cases must not
        // be merged into one default.
        QTest::newRow("unknown theme mode") << "themeMode" << Value(QStringLiteral("sepia")) << "themeMode"
                                            << QVariant::fromValue(ThemeMode::System);
        QTest::newRow("system theme mode") << "themeMode" << Value(QStringLiteral("system")) << "themeMode"
                                           << QVariant::fromValue(ThemeMode::System);
        QTest::newRow("unknown style") << "markedVerseStyle" << Value(QStringLiteral("wavy")) << "markedVerseStyle"
                                       << QVariant::fromValue(MarkedVerseStyle::Highlighter);
        // A whole number is a valid size, so 18 loads as 18.0. The text in the next row is not,
        // and gives the default 22.
        QTest::newRow("integer font size") << "fontSize" << Value(qint64(18)) << "fontSize" << QVariant(18.0);
        QTest::newRow("text font size") << "fontSize" << Value(QStringLiteral("big")) << "fontSize" << QVariant(22.0);
        // The reverse does not hold: a real is not rounded to an integer colour but replaced by
        // the default seed.
        QTest::newRow("real seed") << "colorSchemeSeed" << Value(1.5) << "colorSchemeSeed"
                                   << QVariant(QColor::fromRgba(0xFF006773));
        QTest::newRow("text switch") << "floatingNavBar" << Value(QStringLiteral("no")) << "floatingNavBar"
                                     << QVariant(true);
        QTest::newRow("negative transparency") << "glassTransparency" << Value(-0.5) << "glassTransparency"
                                               << QVariant(0.0);
        // The load passes any language text through, so code that reads appLanguage() may meet one
        // the app does not offer.
        QTest::newRow("unchecked language") << "appLanguage" << Value(QStringLiteral("fr")) << "appLanguage"
                                            << QVariant(QStringLiteral("fr"));
    }

    void unusualStoredValuesFallBack()
    {
        QFETCH(QString, key);
        QFETCH(Value, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        testsupport::TestFolders folders;
        // setValue() takes the variant as it is, which is what lets a row store a type the typed
        // setters would not produce for that key.
        PreferenceStore::instance().setValue(key, stored);
        ColorProvider colors;
        colors.initialize();
        // Reading through the property system lets one test body cover getters of different types,
        // and ties it to the property names as declared.
        QCOMPARE(colors.property(qPrintable(property)), expected);
        // The stored value is left as it was.
        QCOMPARE(PreferenceStore::instance().value(key), std::optional<Value>(stored));
    }

    // Rows carry just the position in setterCases(), since a SetterCase with its std::function
    // members would need a metatype of its own to be a column.
    void settersStoreTheirKey_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(setterCases().size()); ++i)
            QTest::newRow(setterCases()[i].name) << i;
    }

    // Takes one setter through the full round trip: memory, signal, store, file and a second
    // provider.
    void settersStoreTheirKey()
    {
        QFETCH(int, index);
        const SetterCase &test = setterCases()[index];
        testsupport::TestFolders folders;
        ColorProvider colors;
        colors.initialize();
        // The spy and the log start after initialize(), so the load's own notification is not
        // counted and the setter must account for exactly one.
        QSignalSpy changed(&colors, &ColorProvider::changed);
        WriteLog writes;

        test.call(colors);
        QVERIFY(test.applied(colors));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(writes.keys(), QStringList{test.key});
        // Equality of the optional variants covers presence, type and value, so a limit stored as
        // an integer instead of a real would fail.
        QCOMPARE(PreferenceStore::instance().value(test.key), std::optional<Value>(test.stored));

        // The same value again writes and notifies again.
        test.call(colors);
        // Setters do not compare with the current value first. Adding such a shortcut would change
        // this contract.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(writes.keys(), (QStringList{test.key, test.key}));

        // It survives a restart with its type.
        QVERIFY(PreferenceStore::instance().flush());
        // Dropping the instance makes the next instance() call open the store anew, so the value
        // has to come from what flush() wrote. From here on neither the old provider nor the write
        // log is used, as both were set up with the former instance.
        PreferenceStore::resetInstanceForTests();
        QCOMPARE(PreferenceStore::instance().value(test.key), std::optional<Value>(test.stored));
        ColorProvider reloaded;
        reloaded.initialize();
        // Checks the effects beyond the store again, such as the message language for
        // setAppLanguage.
        QVERIFY(test.applied(reloaded));
    }

    // Before initialize() there are three behaviours: the reset is silent and stores nothing, most
    // setters change memory and notify without storing, and the sidebar switch also stores. The
    // counts of changed accumulate from the clear() onwards, so each step expects one more than
    // the last.
    void guardedOperationsWaitForTheLoad()
    {
        testsupport::TestFolders folders;
        ColorProvider colors;
        QSignalSpy changed(&colors, &ColorProvider::changed);
        WriteLog writes;

        colors.setThemeMode(ThemeMode::Dark);
        colors.setFontSize(30);
        colors.applyReadingTheme(preset("Night Scripture"));
        colors.setKeepScreenOn(false);
        // Discards whatever the four calls above emitted or wrote, so the zero counts below speak
        // for resetToDefaults() alone.
        changed.clear();
        writes.clear();
        colors.resetToDefaults();
        // The dark mode, the size of 30 and the preset's accent must not be visible at this point.
        QCOMPARE(colors.themeMode(), ThemeMode::Light);
        QCOMPARE(colors.fontSize(), 22.0);
        QCOMPARE(colors.colorSchemeSeed().rgba(), 0xFF006773u);
        QCOMPARE(changed.size(), 0);
        QVERIFY(writes.keys().isEmpty());

        // The glass transparency changes in memory and notifies, but is not stored.
        colors.setGlassTransparency(0.4);
        QCOMPARE(colors.glassTransparency(), 0.4);
        QCOMPARE(changed.size(), 1);
        QVERIFY(writes.keys().isEmpty());

        // The other setters likewise: there is no store handle before the load.
        colors.setRedLetterEnabled(true);
        QVERIFY(colors.redLetterEnabled());
        QCOMPARE(changed.size(), 2);
        QVERIFY(writes.keys().isEmpty());

        // The desktop sidebar switch stores at once.
        colors.setDesktopSidebarEnabled(false);
        QCOMPARE(changed.size(), 3);
        // The log was empty until now, so this single key also proves that the earlier setters had
        // stored nothing.
        QCOMPARE(writes.keys(), QStringList{"desktopSidebarEnabled"});
        QCOMPARE(PreferenceStore::instance().getBool("desktopSidebarEnabled"), std::optional<bool>(false));

        // The load replaces the values kept only in memory.
        colors.initialize();
        // Back to the default, because 0.4 never reached the store. The sidebar value below stays
        // false for the opposite reason: it was stored, so the load finds it.
        QCOMPARE(colors.glassTransparency(), 0.8);
        QCOMPARE(colors.redLetterEnabled(), false);
        QCOMPARE(colors.desktopSidebarEnabled(), false);
    }

    // Fixes the number, the order and the exact names of the presets. Other tests look them up by
    // name through preset(), so a renamed preset has to be changed there too.
    void readingThemePresets()
    {
        const auto &presets = ReadingThemePreset::builtIn();
        QCOMPARE(presets.size(), 8);
        QStringList names;
        for (const auto &p : presets)
            names.append(p.name);
        QCOMPARE(names, (QStringList{"Pure Light", "Classic Paper", "Sepia Study", "Soft Comfort", "Amharic Heritage",
                                     "Night Scripture", "Midnight OLED", "High Contrast"}));
        QCOMPARE(preset("Sepia Study").accentColor.rgba(), 0xFFB7791Fu);
        // 6 is the highest dark background index the provider accepts, so this preset relies on
        // the upper limit staying at least that high.
        QCOMPARE(preset("High Contrast").backgroundIndex, 6);
        QCOMPARE(preset("Soft Comfort").lineSpacing, 1.55);
    }

    // The expected indexes follow from the start values set in the test, dark 3 and light 5. A
    // preset replaces only the index of its own mode: "Night Scripture" gives 0 and 5, "Soft
    // Comfort" gives 3 and 4.
    void applyingAReadingTheme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("darkIndex");
        QTest::addColumn<int>("lightIndex");
        QTest::newRow("dark preset") << "Night Scripture"
                                     << QStringList{"darkBgIndex", "themeMode", "colorSchemeSeed", "lineSpacing"} << 0
                                     << 5;
        QTest::newRow("dark preset 6") << "High Contrast"
                                       << QStringList{"darkBgIndex", "themeMode", "colorSchemeSeed", "lineSpacing"}
                                       << 6 << 5;
        QTest::newRow("light preset") << "Soft Comfort"
                                      << QStringList{"lightBgIndex", "themeMode", "colorSchemeSeed", "lineSpacing"}
                                      << 3 << 4;
    }

    // Applies a preset to a loaded provider and checks the memory, the order of the writes and the
    // selected mark.
    void applyingAReadingTheme()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, writes);
        QFETCH(int, darkIndex);
        QFETCH(int, lightIndex);
        testsupport::TestFolders folders;
        ColorProvider colors;
        colors.initialize();
        // 3 and 5 differ from the indexes the tested presets bring (0, 6 and 4), so both a missing
        // change and a change to the wrong index are noticed.
        colors.setDarkBgIndex(3);
        colors.setLightBgIndex(5);
        const ReadingThemePreset &p = preset(name);
        // Without this check, a preset that counted as selected from the start would make the
        // later check meaningless.
        QVERIFY(!colors.isReadingThemeSelected(p));

        QSignalSpy changed(&colors, &ColorProvider::changed);
        WriteLog log;
        colors.applyReadingTheme(p);
        // Four keys are written but listeners hear of it once. Calling the public setters one
        // after the other would notify four times.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(log.keys(), writes);
        QCOMPARE(colors.themeMode(), p.themeMode);
        QCOMPARE(colors.colorSchemeSeed(), p.accentColor);
        QCOMPARE(colors.lineSpacing(), p.lineSpacing);
        QCOMPARE(colors.darkBgIndex(), darkIndex);
        QCOMPARE(colors.lightBgIndex(), lightIndex);
        QVERIFY(colors.isReadingThemeSelected(p));
        QCOMPARE(PreferenceStore::instance().getString("themeMode"), std::optional<QString>(
                                                                        Appearance::themeModeName(p.themeMode)));
        // rgba() is unsigned, so it widens to a positive qint64, the same form in which setColor
        // stores the seed.
        QCOMPARE(PreferenceStore::instance().getInt("colorSchemeSeed"), std::optional<qint64>(p.accentColor.rgba()));

        // Another accent unmarks it.
        colors.setColor(QColor::fromRgba(0xFFB71C1C));
        // The mode, spacing and background still match the preset, so the accent alone is enough
        // to lose the mark.
        QVERIFY(!colors.isReadingThemeSelected(p));
    }

    // The reset covers every stored setting except the language, and has to undo outside effects
    // as well as values.
    void resetKeepsTheLanguageAndReleasesTheWakeLock()
    {
        testsupport::TestFolders folders;
        // Stored before the load, so the language is in both the provider and the store when the
        // reset runs.
        PreferenceStore::instance().setString("appLanguage", "am");
        ColorProvider colors;
        colors.initialize();
        colors.setKeepScreenOn(true);
        colors.setThemeMode(ThemeMode::Dark);
        colors.setGlassUiEnabled(true);
        colors.setLightBgIndex(4);
        colors.setMarkedVerseStyle(MarkedVerseStyle::Rectangle);
        // Makes sure the lock is held first; otherwise finding it released at the end would prove
        // nothing.
        QVERIFY(WakeLock::isEnabled());

        QSignalSpy changed(&colors, &ColorProvider::changed);
        WriteLog writes;
        colors.resetToDefaults();
        QCOMPARE(changed.size(), 1);
        // All 19 keys are written in this order, including those already at their default, such as
        // fontSize. After a reset the defaults are therefore stored explicitly, unlike after a
        // fresh load. appLanguage is absent from the list, and a new setting has to be added both
        // to the reset and here.
        QCOMPARE(writes.keys(),
                 (QStringList{"fontSize", "lineSpacing", "colorSchemeSeed", "appBarColorLight", "appBarColorDark",
                              "themeMode", "keepScreenOn", "floatingNavBar", "desktopSidebarEnabled", "navArrowsAtTop",
                              "showNavArrows", "fullScreenReading", "redLetterEnabled", "markedVerseStyle",
                              "markedVerseIncludesNumber", "glassUiEnabled", "glassTransparency", "darkBgIndex",
                              "lightBgIndex"}));
        QCOMPARE(colors.appLanguage(), QStringLiteral("am"));
        QCOMPARE(colors.themeMode(), ThemeMode::Light);
        QCOMPARE(colors.lightBgIndex(), 0);
        QCOMPARE(colors.glassUiEnabled(), false);
        QCOMPARE(colors.keepScreenOn(), false);
        // Storing false would not be enough: the reset must also let go of the lock taken by
        // setKeepScreenOn(true).
        QVERIFY(!WakeLock::isEnabled());
        auto &store = PreferenceStore::instance();
        QCOMPARE(store.getString("appLanguage"), std::optional<QString>("am"));
        QCOMPARE(store.getDouble("fontSize"), std::optional<double>(22));
        QCOMPARE(store.getString("themeMode"), std::optional<QString>("light"));
        QCOMPARE(store.getString("markedVerseStyle"), std::optional<QString>("highlighter"));
        QCOMPARE(store.getInt("appBarColorDark"), std::optional<qint64>(0xFF18333A));
        QCOMPARE(store.getDouble("glassTransparency"), std::optional<double>(0.8));
    }

    // The two fixed modes are paired with a desktop that disagrees, so a provider that followed
    // the desktop in every mode would fail there.
    void darkModeFollowsTheDesktopInSystemMode_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light, desktop dark") << ThemeMode::Light << true << false;
        QTest::newRow("dark, desktop light") << ThemeMode::Dark << false << true;
        QTest::newRow("system, desktop light") << ThemeMode::System << false << false;
        QTest::newRow("system, desktop dark") << ThemeMode::System << true << true;
    }

    void darkModeFollowsTheDesktopInSystemMode()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, desktopDark);
        QFETCH(bool, dark);
        testsupport::TestFolders folders;
        // Gives every row a known light desktop before the provider exists, whatever the machine
        // running the test uses.
        SystemAppearance::setDarkForTests(false);
        ColorProvider colors;
        colors.initialize();
        colors.setThemeMode(mode);
        // Created after setThemeMode(), which notifies by itself and would otherwise add one to
        // the count.
        QSignalSpy changed(&colors, &ColorProvider::changed);
        // In the row "system, desktop light" this sets false a second time and one notification is
        // still expected, so a repeated report from the desktop is passed on even though
        // isDarkMode() stays the same.
        SystemAppearance::setDarkForTests(desktopDark);
        QCOMPARE(colors.isDarkMode(), dark);
        // Only the system mode listens to the desktop.
        QCOMPARE(changed.size(), mode == ThemeMode::System ? 1 : 0);
    }
};

VELTRANE_TEST_MAIN(TestColorProvider)
#include "tst_colorprovider.moc"
