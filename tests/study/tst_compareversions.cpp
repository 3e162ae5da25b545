// The version comparison: matching verses across versions and book-name languages (a verse inside
// another version's range, a compared range), the order and labels of the entries, and John 3:16 across
// the built-in Amharic text and the KJV and WEB downloaded from the local server.

#include "LocalServer.h"
#include "TestSupport.h"
#include "providers/MainProvider.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"
#include "services/VersionService.h"
#include "widgets/study/CompareVersionsContentState.h"

#include <QtTest/QtTest>


namespace {
// The last test compares this with the book name of the built-in AMH verses, so it must match
// their spelling character for character. The fixtures use it too, which makes the matching cross
// from "John" to an Amharic name.
const QString amharicJohn = QStringLiteral("የዮሐንስ ወንጌል");

// Listed in an order of their own, so the expected rows show the sorting done by buildEntries. ORO
// has no texts at all and FRX holds nothing from John; both must drop out of every result.
QList<BibleVersion> comparedVersions()
{
    return {{"AMH", "አማርኛ", "", "am", "", ""},
            {"KJV", "King James Version", "", "en", "", ""},
            {"web", "world English", "", "en", "", ""},
            {"FRX", "Zed French", "", "fr", "", ""},
            {"ORO", "Absent Oromo", "", "om", "", ""}};
}

// AMH keeps verses 14 and 15 as one Verse, whose last argument is the end of the range, while KJV
// keeps them apart. The hash has no dependable order, so the order of the entries can't come from
// here.
QHash<QString, QList<Verse>> comparedTexts()
{
    return {
        {"AMH", {Verse(amharicJohn, 3, 14, "AMH 14-15", 15), Verse(amharicJohn, 3, 16, "AMH 16")}},
        {"KJV", {Verse("John", 3, 14, "KJV 14"), Verse("John", 3, 15, "KJV 15"), Verse("John", 3, 16, "KJV 16")}},
        {"web", {Verse("John", 3, 16, "WEB 16")}},
        {"FRX", {Verse("Genesis", 1, 1, "FRX Genesis")}},
    };
}

// "KJV: KJV 16 | KJV 15 (all)" per entry.
QStringList describe(const QList<VersionEntry> &entries)
{
    QStringList out;
    // A verse that wasn't found stays visible as an empty piece: the texts {"", "WEB 16"} with
    // allFound false give "web:  | WEB 16", with two blanks after the colon.
    for (const VersionEntry &entry : entries)
        out << entry.id + ": " + entry.texts.join(" | ") + (entry.allFound ? " (all)" : "");
    return out;
}

// These services keep state for the whole process, so the download test calls this before it
// points them at its server and again when it is done.
void resetVersionServices()
{
    FetchVerses::resetForTests();
    VersionService::resetForTests();
    DownloadService::resetForTests();
}
} // namespace

// The first tests feed hand-made values to the CompareVersions functions and the entry model. The
// last one takes the whole path: provider, download, then the content state that builds the
// entries.
class TestCompareVersions : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QList<Verse>>("compared");
        QTest::addColumn<QStringList>("entries");
        // AMH leads because it is selected, though its name would sort last. Of the others, "King
        // James Version" comes before "world English", since K (U+004B) is below w (U+0077).
        QTest::newRow("Amharic verse: current first, then by name in code-unit order")
            << "AMH" << QList<Verse>{Verse(amharicJohn, 3, 16, "AMH 16")}
            << QStringList{"AMH: AMH 16 (all)", "KJV: KJV 16 (all)", "web: WEB 16 (all)"};
        // Verse 15 lies inside the Amharic 14-15, so the text of the whole range is the answer.
        // The web texts hold only verse 16, so that version gets no entry.
        QTest::newRow("a verse inside another version's range")
            << "KJV" << QList<Verse>{Verse("John", 3, 15, "KJV 15")}
            << QStringList{"KJV: KJV 15 (all)", "AMH: AMH 14-15 (all)"};
        // One compared Verse gives one text: KJV 14 and KJV 15 are joined by a blank, not listed
        // as two texts.
        QTest::newRow("a compared range takes every verse within it")
            << "AMH" << QList<Verse>{Verse(amharicJohn, 3, 14, "AMH 14-15", 15)}
            << QStringList{"AMH: AMH 14-15 (all)", "KJV: KJV 14 KJV 15 (all)"};
        // Each compared verse keeps its place in the texts. web lacks verse 15, so its first text
        // is empty and allFound is false, but verse 16 is enough to keep the entry.
        QTest::newRow("two verses, one missing in a version")
            << "KJV" << QList<Verse>{Verse("John", 3, 15, "KJV 15"), Verse("John", 3, 16, "KJV 16")}
            << QStringList{"KJV: KJV 15 | KJV 16 (all)", "web:  | WEB 16", "AMH: AMH 14-15 | AMH 16 (all)"};
        // Being selected doesn't earn an entry: KJV has no John 30:1 either, so the list is empty.
        QTest::newRow("no version has the verse") << "KJV" << QList<Verse>{Verse("John", 30, 1, "")} << QStringList();
    }

    void entries()
    {
        QFETCH(QString, selected);
        QFETCH(QList<Verse>, compared);
        QFETCH(QStringList, entries);
        QCOMPARE(describe(CompareVersions::buildEntries(comparedVersions(), comparedTexts(), selected, compared)), entries);
    }

    void labels()
    {
        QCOMPARE(CompareVersions::languageLabel("en"), QString("English"));
        QCOMPARE(CompareVersions::languageLabel("am"), QString("Amharic"));
        QCOMPARE(CompareVersions::languageLabel("om"), QString("Oromo"));
        QCOMPARE(CompareVersions::languageLabel("ti"), QString("Tigrinya"));
        // A language code without a name of its own is shown in capitals.
        QCOMPARE(CompareVersions::languageLabel("fr"), QString("FR"));
        QCOMPARE(CompareVersions::title({Verse("John", 3, 16, "")}), QString("John 3:16"));
        QCOMPARE(CompareVersions::title({Verse("John", 3, 16, ""), Verse("John", 3, 17, "")}), QString("Compare 2 Verses"));
        QCOMPARE(CompareVersions::verseReference(Verse("John", 3, 1, "", 2)), QString("John 3:1-2"));
    }

    void modelBlocks()
    {
        VersionEntryModel model;
        testsupport::ModelTester tester(&model);
        // The texts and the references run in parallel: "KJV 15" belongs to John 3:15 and the
        // empty text to John 3:16.
        model.reset({{"KJV", "King James Version", "en", {"KJV 15", ""}, false}}, "KJV", {"John 3:15", "John 3:16"});
        const QVariantList blocks = testsupport::value(model.index(0), "blocks").toList();
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0).toMap().value("reference").toString(), QString("John 3:15"));
        // An empty text turns into the placeholder, and its block loses the reference although
        // "John 3:16" was passed in.
        QCOMPARE(blocks.at(1).toMap().value("text").toString(), QString("— not available —"));
        QCOMPARE(blocks.at(1).toMap().value("reference").toString(), QString());
        QVERIFY(testsupport::value(model.index(0), "isCurrent").toBool());
        QCOMPARE(testsupport::value(model.index(0), "languageLabel").toString(), QString("English"));
    }

    void downloadedVersionsFromTheLocalServer()
    {
        const QString serverFiles = qEnvironmentVariable("VELTRANE_SERVER_FILES");
        const QString release = QStringLiteral("veltrane/bible-data/releases/download/v1.0/");
        // Skipping comes before the environment variable is set, so there is nothing to undo on
        // this way out.
        if (!QFile::exists(serverFiles + "/" + release + "kjv.json") || !QFile::exists(serverFiles + "/" + release + "web.json"))
            QSKIP("the data step made no KJV or WEB (no SWORD modules)");
        testsupport::TestFolders folders;
        resetVersionServices();
        testsupport::LocalServer server(serverFiles);
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        // Set before the provider exists and before the first download, so that no request is made
        // with another base.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());

        MainProvider provider;
        QTRY_VERIFY_WITH_TIMEOUT(provider.isInitialized(), 60000);
        QCOMPARE(provider.selectedVersion(), QString("AMH"));
        testsupport::waitFor(DownloadService::ensureFile("kjv.json"), std::chrono::seconds(60));
        // Takes the verse from the provider's own text. If the search fails, a default Verse comes
        // back and the check after it stops the test here, not later in a confusing comparison.
        const Verse john316 = [&provider] {
            for (const Verse &verse : provider.versionVerses("AMH"))
                if (verse.book() == amharicJohn && verse.chapter() == 3 && verse.verse() == 16)
                    return verse;
            return Verse();
        }();
        QCOMPARE(john316.verse(), 16);

        // WEB is listed but not on the device: left out.
        {
            // This state lives only in the inner block, so the comparison after the WEB download
            // begins with a fresh one.
            CompareVersionsContentState state;
            state.setMainProvider(&provider);
            state.setVerses({john316});
            state.start();
            QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 60000);
            QCOMPARE(testsupport::column(state.entries(), "versionId"), (QStringList{"AMH", "KJV"}));
            QCOMPARE(state.title(), amharicJohn + " 3:16");
        }

        testsupport::waitFor(DownloadService::ensureFile("web.json"), std::chrono::seconds(60));
        CompareVersionsContentState state;
        state.setMainProvider(&provider);
        state.setVerses({john316});
        state.start();
        QTRY_VERIFY_WITH_TIMEOUT(!state.isLoading(), 60000);
        const QList<VersionEntry> &entries = state.entries()->entries();
        QCOMPARE(testsupport::column(state.entries(), "versionId"), (QStringList{"AMH", "KJV", "WEB"}));
        QVERIFY(entries.at(1).texts.first().startsWith("For God so loved the world"));
        // Unlike KJV, WEB may have something before these words, such as an opening quotation
        // mark, so the phrase may stand anywhere in the text.
        QVERIFY(entries.at(2).texts.first().contains("For God so loved the world"));
        QVERIFY(entries.at(2).allFound);
        QVERIFY(!provider.versionVerses("WEB").isEmpty()); // kept for the next comparison

        qunsetenv("VELTRANE_RELEASE_ASSET_BASE");
        resetVersionServices();
    }
};

VELTRANE_TEST_MAIN(TestCompareVersions)
#include "tst_compareversions.moc"
