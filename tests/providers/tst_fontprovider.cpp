// The reading-font settings: the load and its defaults, the built-in families, selecting a family,
// the two reader switches, importing fonts (with the file-name checks) and removing them.

#include "TestSupport.h"
#include "platform/Folders.h"
#include "platform/FontRegistry.h"
#include "platform/PreferenceStore.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>

namespace {
// A free (SIL Open Font Licence) font installed by the setup script, copied where a test needs it.
const QString sampleFont = QStringLiteral("/usr/share/fonts/truetype/andika/Andika-Regular.ttf");

// Keeps the order of the entries, so comparing the result with a literal list checks positions as
// well as content.
QStringList names(const QList<FontEntry> &entries)
{
    QStringList list;
    for (const FontEntry &entry : entries)
        list.append(entry.name);
    return list;
}

// The load finishes after the constructor returns, so this runs the event loop until isLoaded()
// turns true. Values a test wants loaded must be in PreferenceStore before the call. A timeout
// ends the whole run through qFatal, because QVERIFY returns without a value and cannot be used in
// a function that returns one.
std::unique_ptr<FontProvider> loadedProvider()
{
    auto provider = std::make_unique<FontProvider>();
    if (!QTest::qWaitFor([&] { return provider->isLoaded(); }))
        qFatal("FontProvider did not load");
    return provider;
}

// An absent key reads as the one-item list "<absent>", which keeps it apart from a key that holds
// an empty list. The removal tests rely on this: comparing with QStringList{} passes only if the
// key is still stored.
QStringList storedCustomFonts()
{
    return PreferenceStore::instance().getStringList("customFonts").value_or(QStringList{"<absent>"});
}
} // namespace

// Tests that need a provider declare TestFolders first, so the provider is destroyed before the
// folders are. PreferenceStore::instance() is shared by the test body and each provider it
// creates, which is how a test seeds a load and checks what was written.
class TestFontProvider : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Skipping here, in initTestCase, makes Qt Test skip the whole class, so the later tests
        // can read sampleFont without checking for it.
        if (!QFileInfo::exists(sampleFont))
            QSKIP("fonts-sil-andika is not installed (scripts/setup installs it)");
    }

    void freshInstallLoadsDefaults()
    {
        testsupport::TestFolders folders;
        FontProvider fonts;
        // Still false right after construction: the load needs the event loop. That leaves time to
        // attach the spy below, which would otherwise miss the signal sent by the load.
        QVERIFY(!fonts.isLoaded());
        QSignalSpy changed(&fonts, &FontProvider::changed);
        QTRY_VERIFY(fonts.isLoaded());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fonts.fontFamily(), QStringLiteral("Abyssinica"));
        QCOMPARE(fonts.fontSize(), 16.0);
        QCOMPARE(fonts.lineSpacing(), 1.0);
        QCOMPARE(fonts.useGeezNumbers(), false);
        QCOMPARE(fonts.showBigChapterNumber(), true);
        QVERIFY(fonts.customFonts().isEmpty());

        // The order counts, since QCOMPARE compares lists position by position. The Ethiopic
        // families come before the emoji ones, and the main family is itself the first fallback.
        const QStringList fallbacks{"Abyssinica",     "Kefa",           "Nyala",         "Apple Color Emoji",
                                    "NotoColorEmoji", "Noto Color Emoji", "Segoe UI Emoji"};
        QCOMPARE(fonts.textStyle().family, QStringLiteral("Abyssinica"));
        QCOMPARE(fonts.textStyle().fallbacks, fallbacks);
        QCOMPARE(fonts.textStyle().size, 16.0);
        QCOMPARE(fonts.textStyle().height, 1.0);
        QCOMPARE(fonts.fontStyle().family, QStringLiteral("Abyssinica"));
        QCOMPARE(fonts.fontStyle().fallbacks, fallbacks);
        // fontStyle() has the same family and fallbacks as textStyle() but carries size 0 in place
        // of the reading size of 16.
        QCOMPARE(fonts.fontStyle().size, 0.0);
        // Rendering uses the family inside the font file.
        QCOMPARE(fonts.textStyle().font().families().constFirst(), QStringLiteral("Abyssinica SIL"));
        // The style size is applied in pixels, not points, so 16.0 gives a pixelSize() of 16.
        QCOMPARE(fonts.textStyle().font().pixelSize(), 16);

        // The appearance settings start from their own defaults for the same two keys.
        ColorProvider colors;
        colors.initialize();
        // This also shows that the font load did not store its own defaults: had it written 16 and
        // 1.0 under the shared keys, those values would be found here in place of 22 and 1.4.
        QCOMPARE(colors.fontSize(), 22.0);
        QCOMPARE(colors.lineSpacing(), 1.4);
    }

    void builtInFamiliesAreListedWithTheirAvailability()
    {
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        QCOMPARE(names(fonts->builtInFonts()), (QStringList{"Abyssinica", "Andika", "Charter", "Desta", "Kefa III",
                                                            "Nyala", "Washra", "Wookianos", "Yebse", "Zemen", "Jiret"}));
        // Despite its name, availableFonts() does not leave out families that are missing on the
        // machine. With nothing imported it equals the built-in list, and each entry's available
        // flag tells them apart.
        QCOMPARE(names(fonts->availableFonts()), names(fonts->builtInFonts()));
        QVERIFY(!fonts->builtInFonts().constFirst().isCustom);
        // Installed by fonts-sil-abyssinica, fonts-sil-andika and fonts-senamirmir-washra.
        const QMap<QString, QString> shipped{{"Abyssinica", "Abyssinica SIL"},     {"Andika", "Andika"},
                                             {"Washra", "Ethiopic WashRa SemiBold"}, {"Wookianos", "Ethiopic Wookianos"},
                                             {"Yebse", "Ethiopic Yebse"},            {"Jiret", "Ethiopia Jiret"}};
        // Shipped families must be available and map to the family name inside their file. Others
        // must be marked unavailable when the registry lacks them. A family that is not in the
        // shipped table but happens to be installed is not checked, so the result does not depend
        // on the machine's extra fonts.
        for (const FontEntry &entry : fonts->builtInFonts()) {
            if (shipped.contains(entry.name)) {
                QVERIFY2(entry.available, qPrintable(entry.name));
                QCOMPARE(FontRegistry::familyFor(entry.name), shipped.value(entry.name));
            } else if (!FontRegistry::hasFamily(entry.name)) {
                QVERIFY2(!entry.available, qPrintable(entry.name));
            }
        }
        testsupport::ModelTester tester(fonts->fonts());
        const QModelIndex first = fonts->fonts()->index(0);
        QCOMPARE(testsupport::value(first, "name").toString(), QStringLiteral("Abyssinica"));
        QCOMPARE(testsupport::value(first, "displayName").toString(), QStringLiteral("Abyssinica"));
        QCOMPARE(testsupport::value(first, "isCustom").toBool(), false);
        QCOMPARE(testsupport::value(first, "style").value<TextStyle>().family, QStringLiteral("Abyssinica"));
        QCOMPARE(fonts->fonts()->count(), fonts->availableFonts().size());
        // Index 0 because the default family, Abyssinica, is the first row. The index counts rows
        // of the fonts() model.
        QCOMPARE(fonts->selectedFontIndex(), 0);
    }

    void loadReadsStoredValues()
    {
        testsupport::TestFolders folders;
        auto &store = PreferenceStore::instance();
        // Each value differs from its default, so a key that the load ignored would show up in the
        // comparisons below.
        store.setString("fontFamily", "Andika");
        store.setDouble("fontSize", 20);
        store.setInt("lineSpacing", 2); // an integer where a real is expected
        store.setBool("useGeezNumbers", true);
        store.setBool("showBigChapterNumber", false);
        auto fonts = loadedProvider();
        QCOMPARE(fonts->fontFamily(), QStringLiteral("Andika"));
        QCOMPARE(fonts->fontSize(), 20.0);
        QCOMPARE(fonts->lineSpacing(), 2.0);
        QCOMPARE(fonts->useGeezNumbers(), true);
        QCOMPARE(fonts->showBigChapterNumber(), false);
        QCOMPARE(fonts->textStyle().family, QStringLiteral("Andika"));
        // Line height is size times spacing: 20 × 2.0 = 40.
        QCOMPARE(fonts->textStyle().lineHeight(), 40.0);
        // Never written here: the two keys belong to the appearance settings.
        QCOMPARE(store.typeOf("lineSpacing"), std::optional(PreferenceStore::Type::Integer));
    }

    void unknownStoredFamilyFallsBackToAbyssinica()
    {
        testsupport::TestFolders folders;
        PreferenceStore::instance().setString("fontFamily", "Gone Font");
        auto fonts = loadedProvider();
        QCOMPARE(fonts->fontFamily(), QStringLiteral("Abyssinica"));
        // The load corrects the stored value too, not just the one in memory, so "Gone Font" is no
        // longer in the store.
        QCOMPARE(PreferenceStore::instance().getString("fontFamily"), std::optional<QString>("Abyssinica"));
    }

    void settingAFamily()
    {
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        QSignalSpy changed(fonts.get(), &FontProvider::changed);
        fonts->setFont("Abyssinica"); // the selected one: nothing happens
        QCOMPARE(changed.size(), 0);
        // The key is still absent, which proves two things: the load does not store the default
        // family, and selecting the current family returns before writing.
        QVERIFY(!PreferenceStore::instance().contains("fontFamily"));

        fonts->setFont("Yebse");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fonts->fontFamily(), QStringLiteral("Yebse"));
        QCOMPARE(fonts->textStyle().family, QStringLiteral("Yebse"));
        QCOMPARE(PreferenceStore::instance().getString("fontFamily"), std::optional<QString>("Yebse"));

        // Not looked up: an unknown family renders as Abyssinica until the next start rewrites it.
        fonts->setFont("Nowhere");
        QCOMPARE(fonts->fontFamily(), QStringLiteral("Nowhere"));
        QCOMPARE(fonts->textStyle().family, QStringLiteral("Abyssinica"));
        // A second provider on the same store plays the part of a restart, because it runs the
        // load again.
        auto restarted = loadedProvider();
        QCOMPARE(restarted->fontFamily(), QStringLiteral("Abyssinica"));
    }

    // The initial column must match the default after a fresh load; otherwise the first set in the
    // test would already count as a change.
    void readerSwitchesChangeOnlyOnADifference_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initial");
        QTest::newRow("geez numbers") << "useGeezNumbers" << false;
        QTest::newRow("big chapter number") << "showBigChapterNumber" << true;
    }

    void readerSwitchesChangeOnlyOnADifference()
    {
        QFETCH(QString, key);
        QFETCH(bool, initial);
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        // A key other than "useGeezNumbers" goes to the big chapter number setter, so a row for a
        // third switch needs its own branch here.
        const auto set = [&](bool on) {
            key == "useGeezNumbers" ? fonts->setUseGeezNumbers(on) : fonts->setShowBigChapterNumber(on);
        };
        QSignalSpy changed(fonts.get(), &FontProvider::changed);
        set(initial);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!PreferenceStore::instance().contains(key));
        set(!initial);
        QCOMPARE(changed.size(), 1);
        // The key serves as both the preference key and the Qt property name, so the two must stay
        // spelled alike for this lookup to work.
        QCOMPARE(fonts->property(qPrintable(key)).toBool(), !initial);
        QCOMPARE(PreferenceStore::instance().getBool(key), std::optional<bool>(!initial));
    }

    // Nothing is made outside the application's folders until a font is imported.
    void loadingMakesNoFontsFolder()
    {
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        QVERIFY(!QFileInfo::exists(QDir(Folders::current().documents).filePath("fonts")));
    }

    void importedFontKeepsItsNameAcrossRestarts()
    {
        testsupport::TestFolders folders;
        // The name has two dots on purpose. The family ends at the first one and the extension is
        // what follows the last, so My.Font.ttf is copied as My.ttf.
        const QString picked = QDir(folders.root()).filePath("picked/My.Font.ttf");
        testsupport::writeFile(picked, testsupport::readFile(sampleFont));
        auto fonts = loadedProvider();
        QSignalSpy changed(fonts.get(), &FontProvider::changed);
        testsupport::ModelTester tester(fonts->fonts());
        // Both model spies are attached after the load, so rows added while loading are not
        // counted.
        QSignalSpy inserted(fonts->fonts(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(fonts->fonts(), &QAbstractItemModel::modelReset);

        const FontImportResult result = fonts->addCustomFont(picked);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.family, QStringLiteral("My"));
        QCOMPARE(changed.size(), 1);
        // The imported font is one row more in the list, not a new list.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(testsupport::value(fonts->fonts()->index(fonts->fonts()->count() - 1), "isCustom").toBool(), true);
        const QString copy = QDir(folders.documents()).filePath("fonts/My.ttf");
        QVERIFY(QFileInfo::exists(copy));
        // The store holds the path of the copy, not of the picked file, so the import does not
        // depend on the original staying in place.
        QCOMPARE(storedCustomFonts(), QStringList{copy});
        QCOMPARE(names(fonts->customFonts()), QStringList{"My"});
        QCOMPARE(fonts->customFonts().constFirst().path, copy);
        QVERIFY(fonts->customFonts().constFirst().isCustom);
        QCOMPARE(fonts->fontFamily(), QStringLiteral("Abyssinica")); // not selected by the import
        // A font has two names: "My", taken from the file name and used for listing and storing,
        // and "Andika", the family inside the file, which rendering needs. The registry maps the
        // first to the second.
        QCOMPARE(FontRegistry::familyFor("My"), QStringLiteral("Andika"));
        fonts->setFont("My");
        QCOMPARE(fonts->textStyle().font().families().constFirst(), QStringLiteral("Andika"));
        QCOMPARE(fonts->selectedFontIndex(), fonts->fonts()->count() - 1);

        // The load must know the imported fonts before it checks the stored family. In the other
        // order "My" would count as unknown and be replaced by Abyssinica.
        auto restarted = loadedProvider();
        QCOMPARE(names(restarted->customFonts()), QStringList{"My"});
        QCOMPARE(restarted->fontFamily(), QStringLiteral("My"));
        QCOMPARE(names(restarted->availableFonts()).last(), QStringLiteral("My"));
    }

    void importsThatChangeNothing()
    {
        testsupport::TestFolders folders;
        const QString first = QDir(folders.root()).filePath("a/Same.ttf");
        // Folder, extension and middle part differ from the first file, yet both names reduce to
        // "Same", so the second import is a duplicate.
        const QString second = QDir(folders.root()).filePath("b/Same.v2.otf");
        testsupport::writeFile(first, testsupport::readFile(sampleFont));
        testsupport::writeFile(second, testsupport::readFile(sampleFont));
        auto fonts = loadedProvider();
        QVERIFY(fonts->addCustomFont(first).ok());
        // Taken after the first import, as is the spy below, so that only the two refused imports
        // are measured.
        const QStringList stored = storedCustomFonts();
        QSignalSpy changed(fonts.get(), &FontProvider::changed);

        const FontImportResult again = fonts->addCustomFont(second);
        QCOMPARE(again.status, FontImportResult::AlreadyImported);
        QVERIFY(!again.error.isEmpty());

        const FontImportResult missing = fonts->addCustomFont(QDir(folders.root()).filePath("none/Missing.ttf"));
        QCOMPARE(missing.status, FontImportResult::FileNotFound);
        QVERIFY(!missing.error.isEmpty());

        QCOMPARE(changed.size(), 0);
        QCOMPARE(storedCustomFonts(), stored);
        QCOMPARE(fonts->customFonts().size(), 1);
    }

    // An empty expected name means that the file name gives no usable family.
    void familyNameComesFromTheFileNameAlone_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Font.ttf" << "Font";
        QTest::newRow("first dot") << "/home/u/My.Font.ttf" << "My";
        // Backslashes separate folders too, even where the platform does not treat them so.
        QTest::newRow("windows folders") << "C:\\Users\\u\\Fonts\\Geez Sans.otf" << "Geez Sans";
        QTest::newRow("relative escape") << "../../outside/Evil.ttf" << "Evil";
        QTest::newRow("no extension") << "/tmp/Plain" << "Plain";
        QTest::newRow("ethiopic") << "ግዕዝ.ttf" << "ግዕዝ";
        // The first dot is at the start, so nothing is left before it.
        QTest::newRow("hidden") << ".hidden.ttf" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("folder only") << "/fonts/" << "";
        QTest::newRow("blank") << "  .ttf" << "";
        // There is no separator after the colon, so it stays part of the name and makes it
        // unusable.
        QTest::newRow("drive") << "C:Font.ttf" << "";
        QTest::newRow("control") << QStringLiteral("Bad\nName.ttf") << "";
        QTest::newRow("reserved") << "What?.ttf" << "";
    }

    void familyNameComesFromTheFileNameAlone()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QCOMPARE(FontProvider::customFamilyName(fileName), name);
    }

    void importFromBytesStaysInTheFontsFolder()
    {
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        const QByteArray bytes = testsupport::readFile(sampleFont);

        // Only the last part of the given name is used: "../../outside/Evil.ttf" becomes Evil.ttf
        // inside the fonts folder.
        const FontImportResult escaped = fonts->addCustomFontFromBytes(bytes, "../../outside/Evil.ttf");
        QVERIFY2(escaped.ok(), qPrintable(escaped.error));
        const QString fontsFolder = QDir(folders.documents()).filePath("fonts");
        QCOMPARE(storedCustomFonts(), QStringList{QDir(fontsFolder).filePath("Evil.ttf")});
        QVERIFY(!QFileInfo::exists(QDir(folders.root()).filePath("outside/Evil.ttf")));

        const QStringList before = QDir(fontsFolder).entryList(QDir::Files);
        // ".ttf" leaves an empty family name. The unchanged folder listing below shows that the
        // import is refused without leaving a file behind.
        const FontImportResult hidden = fonts->addCustomFontFromBytes(bytes, "/picked/.ttf");
        QCOMPARE(hidden.status, FontImportResult::InvalidName);
        QVERIFY(!hidden.error.isEmpty());
        QCOMPARE(QDir(fontsFolder).entryList(QDir::Files), before);
        QCOMPARE(fonts->customFonts().size(), 1);
    }

    void aFileThatIsNoFontIsReported()
    {
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        // Must exist before the import, or the logged message would not be captured.
        testsupport::LogCapture log;
        const FontImportResult result = fonts->addCustomFontFromBytes("not a font", "Broken.ttf");
        QCOMPARE(result.status, FontImportResult::Failed);
        QVERIFY2(result.error.startsWith("Failed to load font: "), qPrintable(result.error));
        QVERIFY(log.contains("Error loading font Broken: "));
        // The written file stays; the list does not change.
        QVERIFY(QFileInfo::exists(QDir(folders.documents()).filePath("fonts/Broken.ttf")));
        QVERIFY(fonts->customFonts().isEmpty());
        // The key was never created, so a failed load ends the import before the list is stored.
        QVERIFY(!PreferenceStore::instance().contains("customFonts"));
    }

    void removingTheSelectedFamily()
    {
        testsupport::TestFolders folders;
        auto fonts = loadedProvider();
        QVERIFY(fonts->addCustomFontFromBytes(testsupport::readFile(sampleFont), "Mine.ttf").ok());
        // Copied now because the entry, and its path with it, is gone after the removal.
        const QString copy = fonts->customFonts().constFirst().path;
        fonts->setFont("Mine");
        QSignalSpy changed(fonts.get(), &FontProvider::changed);

        fonts->removeCustomFont("Other"); // not imported: nothing happens
        QCOMPARE(changed.size(), 0);

        fonts->removeCustomFont("Mine");
        // The count is left open because removing a selected family changes both the list and the
        // selection, and either may send the signal.
        QVERIFY(changed.size() >= 1);
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(fonts->customFonts().isEmpty());
        QCOMPARE(fonts->fontFamily(), QStringLiteral("Abyssinica"));
        QCOMPARE(storedCustomFonts(), QStringList{});
        QCOMPARE(PreferenceStore::instance().getString("fontFamily"), std::optional<QString>("Abyssinica"));
    }

    void storedPathsAreLoadedCarefully()
    {
        testsupport::TestFolders folders;
        // A font kept outside the fonts folder (a path that came from elsewhere), a web font and a
        // missing file.
        const QString outside = QDir(folders.root()).filePath("elsewhere/Kept.ttf");
        testsupport::writeFile(outside, testsupport::readFile(sampleFont));
        // Only the third entry can be loaded. The load skips the other two without failing and
        // leaves them in the store.
        const QStringList stored{"web_font_Noto", QDir(folders.root()).filePath("gone/Gone.ttf"), outside};
        PreferenceStore::instance().setStringList("customFonts", stored);

        auto fonts = loadedProvider();
        QCOMPARE(names(fonts->customFonts()), QStringList{"Kept"});
        QCOMPARE(storedCustomFonts(), stored); // not rewritten by the load

        // Removing it drops the entry but leaves a file the import did not make.
        fonts->removeCustomFont("Kept");
        QVERIFY(QFileInfo::exists(outside));
        // The stored list had three entries, and removing "Kept" empties it: the two skipped
        // entries go with this write as well.
        QCOMPARE(storedCustomFonts(), QStringList{});
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without it
// the class's meta-object code would be missing at link time.
VELTRANE_TEST_MAIN(TestFontProvider)
#include "tst_fontprovider.moc"
