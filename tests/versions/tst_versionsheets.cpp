// The version sheets' list logic and state without a server: the language chips, the text and
// language filter, the order and sections, covers, the readiness test, the rows' trailing controls,
// a tap, and the actions refused for the versions on screen.

#include "VersionSheetFixture.h"
#include "providers/VersionSwitch.h"
#include "widgets/versions/VersionList.h"
#include "widgets/versions/VersionSheetState.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace versionsheets;

namespace {
// Builds a version entry in memory, without a server or a file on disk. An empty name becomes the
// id plus " Bible", and the file name is the lower-cased id, so "KJV" gives "kjv.json".
BibleVersion sheetVersion(const QString &id, const QString &language, const QString &name = {},
                          const QString &description = {})
{
    BibleVersion version;
    version.id = id;
    version.name = name.isEmpty() ? id + QStringLiteral(" Bible") : name;
    version.description = description;
    version.language = language;
    version.file = id.toLower() + QStringLiteral(".json");
    return version;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
QStringList idsOf(const QList<BibleVersion> &versions)
{
    QStringList ids;
    for (const BibleVersion &version : versions)
        ids.append(version.id);
    return ids;
}

// The rows as "header:label:count" and "id:trailing".
QStringList rowsOf(VersionSheetState &state)
{
    QStringList rows;
    // Headers and versions land in one flat list, so a single comparison covers the sections,
    // their counts, the order of the rows and their trailing controls.
    for (const VersionSheetRow &row : state.rows()->rows())
        rows.append(row.header ? QStringLiteral("%1:%2").arg(row.name).arg(row.count) : row.id + ':' + row.trailing);
    return rows;
}

// Returns null when the id is not listed, which the tests also use to prove a row absent. The
// result points into the list instead of copying the row, so look it up again after anything that
// changes the rows.
const VersionSheetRow *rowOf(VersionSheetState &state, const QString &id)
{
    for (const VersionSheetRow &row : state.rows()->rows()) {
        if (!row.header && row.id == id)
            return &row;
    }
    return nullptr;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds the slot of the same
// name, which then runs once per row. The list logic is tested through VersionList's static
// functions on versions made here. The sheet tests each build their own Fixture, provider and
// state, open the sheet, and usually wait until isChecking() turns false before they look at the
// rows.
class TestVersionSheets : public QObject
{
    Q_OBJECT

private slots:
    void languageChips_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("chips");
        const QString all = VersionList::allLanguagesLabel();
        // A star marks the selected chip; an empty selection selects the "all" chip. The language
        // "en" occurs twice here and still gives one chip.
        QTest::newRow("am and en") << QStringList{"en", "am", "en"} << "" << QStringList{"*" + all, "አማርኛ", "English"};
        QTest::newRow("unknown code gets none") << QStringList{"am", "xx"} << "am" << QStringList{all, "*አማርኛ"};
        // The expected order, am, om, ti, en, gez, has nothing to do with the order in which the
        // versions come in.
        QTest::newRow("table order") << QStringList{"gez", "en", "ti", "om", "am"} << "ti"
                                     << QStringList{all, "አማርኛ", "Afaan Oromoo", "*ትግርኛ", "English", "ግዕዝ"};
        // The "all" chip is there even when no version offers a language.
        QTest::newRow("no versions") << QStringList{} << "" << QStringList{"*" + all};
    }
    void languageChips()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, selected);
        QList<BibleVersion> versions;
        for (const QString &language : languages)
            versions.append(sheetVersion(QStringLiteral("V%1").arg(versions.size()), language));
        QStringList chips;
        for (const Chip &chip : VersionList::languageChips(versions, selected))
            chips.append((chip.selected ? "*" : "") + chip.name);
        QTEST(chips, "chips");
    }

    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<bool>("lowerCaseCode");
        QTest::addColumn<QStringList>("ids");
        // The Amharic entries move to the front and the rest keep their input order: KJV, WEB,
        // AMH, ORO2, LOUD, ORO becomes AMH, ORO2, KJV, WEB, LOUD, ORO.
        QTest::newRow("nothing: am first") << "" << "" << "" << false << QStringList{"AMH", "ORO2", "KJV", "WEB", "LOUD", "ORO"};
        // KJV has "english" in neither its id, name nor description; it is found through the
        // display name of its language.
        QTest::newRow("display name") << "english" << "" << "" << false << QStringList{"KJV", "WEB"};
        QTest::newRow("capitals") << "ENG" << "" << "" << false << QStringList{"KJV", "WEB"};
        QTest::newRow("id") << "kj" << "" << "" << false << QStringList{"KJV"};
        QTest::newRow("description") << "modern" << "" << "" << false << QStringList{"WEB"};
        QTest::newRow("name") << "king" << "" << "" << false << QStringList{"KJV"};
        // LOUD stores its code as "XX". Compared as stored, the code does not match the query
        // "xx"; the next row sets lowerCaseCode and finds it.
        QTest::newRow("code as stored") << "xx" << "" << "" << false << QStringList{};
        QTest::newRow("code lower-cased") << "xx" << "" << "" << true << QStringList{"LOUD"};
        QTest::newRow("language") << "" << "om" << "" << false << QStringList{"ORO"};
        // Both conditions must hold: ORO matches the text but its language is om, and AMH has the
        // language but not the text.
        QTest::newRow("language and text") << "oromo" << "am" << "" << false << QStringList{"ORO2"};
        QTest::newRow("other pane left out") << "english" << "" << "KJV" << false << QStringList{"WEB"};
        QTest::newRow("no match") << "zzz" << "" << "" << false << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QString, language);
        QFETCH(QString, excluded);
        QFETCH(bool, lowerCaseCode);
        // ORO2 is an Amharic-language entry named in Oromo: it sorts with the Amharic ones.
        const QList<BibleVersion> versions = {
            sheetVersion("KJV", "en", "King James Version", "Authorized"),
            sheetVersion("WEB", "en", "World English Bible", "Modern translation"),
            sheetVersion("AMH", "am", "አማርኛ"),
            sheetVersion("ORO2", "am", "Oromo names"),
            sheetVersion("LOUD", "XX", "Loud"),
            sheetVersion("ORO", "om", "Afaan Oromoo"),
        };
        // The first three members are all strings, so a wrong order here would still compile and
        // quietly test something else.
        const VersionList::Filter filter{query, language, excluded, lowerCaseCode};
        QTEST(idsOf(VersionList::filtered(versions, filter)), "ids");
    }

    void covers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("hue");
        // A hue of zero or more is compared with the cover's colour; the rows with -2 leave the
        // hue unchecked and test only the label, saturation and lightness.
        QTest::newRow("KJV") << "KJV" << "KJV" << 295;
        QTest::newRow("AMH") << "AMH" << "AMH" << 124;
        QTest::newRow("digits dropped") << "ABC123" << "ABC" << -2;
        // Digits are dropped only if letters remain; here that would leave an empty label, so the
        // digits stay.
        QTest::newRow("only digits") << "1917" << "1917" << -2;
        // The label is upper-cased and cut to four characters.
        QTest::newRow("at most four") << "abcdefg" << "ABCD" << -2;
    }
    void covers()
    {
        QFETCH(QString, id);
        QFETCH(int, hue);
        QTEST(VersionList::coverLabel(id), "label");
        const QColor colour = VersionList::coverColor(id);
        QCOMPARE(colour.alpha(), 255);
        // One degree of slack allows for rounding in the colour conversion. The expected hues, 295
        // and 124, lie far from the 0/360 seam, so a plain difference is enough.
        if (hue >= 0)
            QVERIFY2(qAbs(colour.hslHue() - hue) <= 1, qPrintable(QString::number(colour.hslHue())));
        // Saturation and lightness are the same for each id in the table; the hue is what tells
        // covers apart.
        QVERIFY(qAbs(colour.hslSaturationF() - 0.52) < 0.01);
        QVERIFY(qAbs(colour.lightnessF() - 0.45) < 0.01);
    }

    void progressLine()
    {
        // A negative value means that no progress is known yet, while 0 already counts as
        // downloading. The fraction is shown as a whole percentage: 0.372 gives 37%.
        QCOMPARE(VersionList::progressText(-1), QString("Connecting\u2026"));
        QCOMPARE(VersionList::progressText(372.0 / 1000.0), QString("37%  downloading\u2026"));
        QCOMPARE(VersionList::progressText(0), QString("0%  downloading\u2026"));
        QCOMPARE(VersionList::progressText(1), QString("100%  downloading\u2026"));
    }

    // The reader's sheet over the reader showing AMH: AMH is marked ready at once, the test then
    // answers; the three sections; "No versions found" only once the test has answered.
    void readerSheetOpensWithSectionsAndChecking()
    {
        // Declared first and so destroyed last, after the provider and the state. The state is
        // handed a bare pointer to the provider, so it must also be declared after it.
        Fixture fixture;
        auto provider = loadedProvider();
        QCOMPARE(provider->selectedVersion(), QString("AMH"));
        VersionSelectorSheetState state;
        testsupport::ModelTester rowsTester(state.rows());
        testsupport::ModelTester chipsTester(state.chips());
        state.setMainProvider(provider.get());
        // The query matches nothing from the start, so the list is empty both during and after the
        // readiness test; only the answer may bring up the "no versions" text.
        state.setQuery("zzz");
        state.open();
        QVERIFY(state.isChecking());
        QVERIFY(!state.showsNoVersions());
        QVERIFY(state.isReady("AMH"));
        QVERIFY(QTest::qWaitFor([&] { return !state.isChecking(); }));
        QVERIFY(state.showsNoVersions());

        // A query of blanks counts as no query.
        state.setQuery("  ");
        QCOMPARE(rowsOf(state), QStringList({"My Bibles:1", "AMH:check", "Suggested:1", "KJV:get",
                                             "Available to download:1", "WEB:get"}));
        const VersionSheetRow *amh = rowOf(state, "AMH");
        QVERIFY(amh->selected && amh->ready && !amh->updatable);
        QCOMPARE(amh->languageBadge, QString("AM"));
        QCOMPARE(testsupport::column(state.chips(), "name"),
                 QStringList({"All languages", "አማርኛ", "English"}));

        // Blanks around the query are ignored. AMH is filtered out, and the "My Bibles" header
        // goes with it because a section without versions is not shown.
        state.setQuery(" English ");
        QCOMPARE(rowsOf(state), QStringList({"Suggested:1", "KJV:get", "Available to download:1", "WEB:get"}));
        state.setQuery("");
        state.setLanguage("am");
        QCOMPARE(rowsOf(state), QStringList({"My Bibles:1", "AMH:check"}));
        // The chips depend on all versions, not the filtered ones.
        QCOMPARE(state.chips()->rows().size(), 3);
        state.setLanguage("");
        // Three headers and three versions make six rows.
        QCOMPARE(state.rows()->rows().size(), 6);
    }

    void callbackSheetLeavesTheOtherPaneOut()
    {
        Fixture fixture;
        // The file is put in place before the provider loads and the sheet opens, so KJV is listed
        // under "My Bibles" instead of being offered for download.
        Fixture::install("kjv.json", kjvMini());
        auto provider = loadedProvider();
        VersionSelectionSheetState state;
        state.setMainProvider(provider.get());
        state.setSelectedVersionId("KJV");
        state.setOtherVersionId("AMH");
        state.open();
        QVERIFY(QTest::qWaitFor([&] { return !state.isChecking(); }));
        QCOMPARE(rowsOf(state), QStringList({"My Bibles:1", "KJV:check", "Available to download:1", "WEB:get"}));
        // "am" occurs in the id AMH, so the text alone would find it; leaving out the other pane's
        // version must win over a match.
        state.setQuery("am");
        QVERIFY(!rowOf(state, "AMH"));
    }

    // A version whose text is in memory but whose file has gone is listed as ready until the test
    // answers.
    void loadedTextWithoutFileMovesOnceAnswered()
    {
        Fixture fixture;
        Fixture::install("kjv.json", kjvMini());
        auto provider = loadedProvider();
        // Brings the text into memory, so that removing the file next leaves a version that is
        // loaded but no longer on disk.
        provider->fetchVerses("KJV");
        QVERIFY(QFile::remove(DownloadService::localPath("kjv.json")));
        VersionSelectorSheetState state;
        state.setMainProvider(provider.get());
        state.open();
        // No events are processed between open() and this line, so this is the row before the
        // test's answer has arrived.
        QCOMPARE(rowOf(state, "KJV")->trailing, QString("chevron"));
        QVERIFY(QTest::qWaitFor([&] { return !state.isChecking(); }));
        QCOMPARE(rowOf(state, "KJV")->trailing, QString("get"));
        QVERIFY(!state.isReady("KJV"));
    }

    // A tap: nothing on a row that is not ready; the reader's sheet switches keeping book and chapter
    // and asks to close at once; the callback sheet hands on the id.
    void tapOnARow()
    {
        Fixture fixture;
        Fixture::install("kjv.json", kjvMini());
        auto provider = loadedProvider();
        provider->setCurrentIndex(1); // ኦሪት ዘፍጥረት 2
        // Read before the switch, because the key belongs to the Amharic list. The book name
        // itself contains a space, so the chapter is taken below as the last part: "ኦሪት ዘፍጥረት 2"
        // gives 2.
        const QString amhKey = provider->chapterKeys().value(provider->currentIndex());
        VersionSelectorSheetState reader;
        reader.setMainProvider(provider.get());
        reader.open();
        QVERIFY(QTest::qWaitFor([&] { return !reader.isChecking(); }));
        QSignalSpy closing(&reader, &VersionSheetState::closeRequested);
        QVERIFY(!reader.choose("WEB"));
        QCOMPARE(closing.size(), 0);
        QVERIFY(reader.choose("KJV"));
        // The close request has gone out by the time choose() returns, while the provider's change
        // of version comes later and has to be waited for.
        QCOMPARE(closing.size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return provider->selectedVersion() == "KJV"; }));
        QVERIFY(QTest::qWaitFor([&] { return provider->currentVerse() && provider->currentVerse()->book() == "Genesis"; }));
        QCOMPARE(provider->currentVerse()->chapter(), amhKey.section(' ', -1).toInt());

        VersionSelectionSheetState callback;
        callback.setMainProvider(provider.get());
        callback.open();
        QVERIFY(QTest::qWaitFor([&] { return !callback.isChecking(); }));
        QSignalSpy chosen(&callback, &VersionSheetState::chosen);
        QVERIFY(callback.choose("AMH"));
        // value() yields an empty default if no signal came, so a missing signal fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(chosen.value(0).value(0).toString(), QString("AMH"));
    }

    // Update, re-download and delete are refused for the reader's version and the second pane's,
    // in both sheets, whatever the sheet was given; the file stays.
    void versionsOnScreenAreRefused_data()
    {
        QTest::addColumn<bool>("callbackSheet");
        QTest::addColumn<bool>("splitView");
        QTest::newRow("reader's sheet, reader's version") << false << false;
        QTest::newRow("reader's sheet, second pane") << false << true;
        QTest::newRow("callback sheet without ids, reader's version") << true << false;
        QTest::newRow("callback sheet without ids, second pane") << true << true;
    }
    void versionsOnScreenAreRefused()
    {
        QFETCH(bool, callbackSheet);
        QFETCH(bool, splitView);
        Fixture fixture;
        Fixture::install("kjv.json", kjvMini());
        // Stored before the provider loads, so it starts on this version. With a split view the
        // reader shows AMH and KJV goes to the second pane; either way KJV is on screen.
        PreferenceStore::instance().setString("selectedVersion", splitView ? "AMH" : "KJV");
        auto provider = loadedProvider();
        if (splitView) {
            VersionSwitch::initializeVersion("KJV", *provider);
            provider->setSplitView(true, QString("KJV"));
        }
        // The callback sheet is deliberately given neither a selected id nor the other pane's id,
        // so the protection has to come from the provider.
        std::unique_ptr<VersionSheetState> state;
        if (callbackSheet)
            state = std::make_unique<VersionSelectionSheetState>();
        else
            state = std::make_unique<VersionSelectorSheetState>();
        state->setMainProvider(provider.get());
        state->open();
        QVERIFY(QTest::qWaitFor([&] { return !state->isChecking(); }));
        QVERIFY(state->isProtected("KJV"));
        QVERIFY(!state->isProtected("WEB"));

        state->update("KJV");
        // Exactly one notice proves that the refusal was reported; the checks further down prove
        // that nothing was started or deleted.
        QCOMPARE(MessageHost::instance().notices()->count(), 1);
        QCOMPARE(testsupport::value(MessageHost::instance().notices()->index(0), "text").toString(),
                 QString("Switch to another version first, then update this one."));
        // Re-download and delete exist only on the reader's sheet, so for the callback sheet the
        // cast gives null and the block is skipped. canManage() is still true for a version on
        // screen: it is the actions that are refused.
        if (auto *reader = qobject_cast<VersionSelectorSheetState *>(state.get())) {
            QVERIFY(reader->canManage("KJV"));
            reader->redownload("KJV");
            reader->remove("KJV");
        }
        // No progress entry means that no download was begun.
        QVERIFY(!state->progress("KJV"));
        QVERIFY(state->isReady("KJV"));
        QCOMPARE(testsupport::readFile(DownloadService::localPath("kjv.json")), kjvMini());
        QVERIFY(!provider->versionVerses("KJV").isEmpty());
    }

    void deleteFromTheManageSheet()
    {
        Fixture fixture;
        Fixture::install("kjv.json", kjvMini());
        auto provider = loadedProvider();
        // Loads the text first, so the check after remove() shows that the copy in memory goes
        // along with the file.
        provider->fetchVerses("KJV");
        VersionSelectorSheetState state;
        testsupport::ModelTester rowsTester(state.rows());
        state.setMainProvider(provider.get());
        state.open();
        QVERIFY(QTest::qWaitFor([&] { return !state.isChecking(); }));
        // Managing needs a downloaded version: AMH is built in and WEB is not on the device.
        QVERIFY(!state.canManage("AMH"));
        QVERIFY(!state.canManage("WEB"));
        QVERIFY(state.canManage("KJV"));
        state.remove("KJV");
        QVERIFY(!QFile::exists(DownloadService::localPath("kjv.json")));
        QVERIFY(provider->versionVerses("KJV").isEmpty());
        // The row is checked straight after remove(), without waiting, so the list must be up to
        // date when the call returns.
        QCOMPARE(rowOf(state, "KJV")->trailing, QString("get"));
        QCOMPARE(MessageHost::instance().current().value("text").toString(),
                 QString("King James Version deleted from device"));
    }

    // A ready row that is selected and has an update shows the update button, and is still selected.
    void trailingControl_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("updatable");
        QTest::addColumn<QString>("trailing");
        // An available update takes the place of the check mark, so the trailing control alone
        // does not tell whether a row is selected; the test compares the selected flag separately.
        QTest::newRow("selected with update") << true << true << "update";
        QTest::newRow("selected") << true << false << "check";
        QTest::newRow("update") << false << true << "update";
        QTest::newRow("ready") << false << false << "chevron";
    }
    void trailingControl()
    {
        QFETCH(bool, selected);
        QFETCH(bool, updatable);
        Fixture fixture;
        Fixture::install("kjv.json", kjvMini());
        // The update answer is taken from the store: checked just now.
        PreferenceStore &store = PreferenceStore::instance();
        // Both keys must be set before the sheet opens: a fresh time of checking makes the stored
        // answer count, and the second key holds that answer.
        store.setInt(DownloadService::checkedAtKey("kjv.json"), QDateTime::currentMSecsSinceEpoch());
        store.setBool(DownloadService::cachedUpdateKey("kjv.json"), updatable);
        auto provider = loadedProvider();
        VersionSelectionSheetState state;
        state.setMainProvider(provider.get());
        state.setSelectedVersionId(selected ? "KJV" : "");
        state.open();
        QVERIFY(QTest::qWaitFor([&] { return !state.isChecking(); }));
        // The update answer may come after the readiness answer, so it needs a wait of its own.
        // Without an update there is no change to wait for.
        if (updatable)
            QVERIFY(QTest::qWaitFor([&] { return state.hasUpdate("KJV"); }));
        QTEST(rowOf(state, "KJV")->trailing, "trailing");
        QCOMPARE(rowOf(state, "KJV")->selected, selected);
        QCOMPARE(rowOf(state, "KJV")->updatable, updatable);
    }

    void closedSheetTakesNoAnswers()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        // Held by pointer so that the test can destroy the state before its end and then let
        // events run.
        auto state = std::make_unique<VersionSelectorSheetState>();
        state->setMainProvider(provider.get());
        state->open();
        state->close();
        QCoreApplication::processEvents();
        // Still checking means that the answer was dropped: close() came before any events could
        // deliver it.
        QVERIFY(state->isChecking());
        state->open(); // a closed sheet does not open again
        QCoreApplication::processEvents();
        QVERIFY(state->isChecking());
        state.reset();
        // Gives an answer still under way the chance to arrive after the state is gone; it must
        // not reach the destroyed object.
        QCoreApplication::processEvents();
    }
};

// Supplies the program's main function. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
VELTRANE_TEST_MAIN(TestVersionSheets)
#include "tst_versionsheets.moc"
