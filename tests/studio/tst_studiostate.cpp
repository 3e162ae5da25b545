// The card studio's state without a window: the stored style and its precedence rules, the export
// file name, the customisation sheet (undo, saved style, reset, the colour picker's revert), the
// in-place editor that only deletes, the greeting, date line and countdown, and the verse of the day.

#include "../daily/DailyVerseFixture.h"
#include "l10n/AppMessages.h"
#include "pages/today/VerseCardSheetState.h"
#include "pages/today/VerseOfTheDayPageState.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"
#include "widgets/common/MessageHost.h"

#include <QtTest/QtTest>

using namespace testsupport;

namespace {
// A page state opened with these fields, as QML does: properties first, then the component completes.
std::unique_ptr<VerseOfTheDayPageState> openPage(QVariant text = {}, QVariant reference = {}, QVariant initialPreset = {},
                                                 QVariant defaultPreset = {}, bool compact = false)
{
    // The setters stand between classBegin and componentComplete because the preset rules need the
    // whole set of fields: whether the default preset counts depends on the initial preset and on
    // the store. An invalid QVariant stands for a property that was not given.
    auto state = std::make_unique<VerseOfTheDayPageState>();
    state->classBegin();
    state->setText(text);
    state->setReference(reference);
    state->setInitialPresetIndex(initialPreset);
    state->setDefaultPresetIndex(defaultPreset);
    state->setCompact(compact);
    state->componentComplete();
    return state;
}

// With both a text and a reference the page is a custom verse that is ready at once, so tests of
// style and editing need not wait for a load. No preset is passed, so the style comes from the
// store or the built-in defaults.
std::unique_ptr<VerseOfTheDayPageState> openCustom()
{
    return openPage(QStringLiteral("For God so loved the world"), QStringLiteral("John 3:16"));
}

// Comparing the dumped snapshot checks all its style fields in one QCOMPARE, and a failure prints
// both designs as readable JSON.
QString snapshotText(const VerseOfTheDayPageState &page)
{
    return QString::fromUtf8(Json::dump(page.design().snapshot()));
}
} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first to fill its
// rows. The clock, message host, preference store and verse service are shared by the whole
// process, so a test must not rely on what another left in them.
class TestStudioState : public QObject
{
    Q_OBJECT

private slots:
    void init() { DailyVerseService::resetForTests(); } // no verse of an earlier test in the cache
    // Runs after each test and each data row, even when a QCOMPARE has left the test function
    // early. Resets placed at the end of a test body would be skipped in that case, and the fixed
    // clock would leak into the next test.
    void cleanup()
    {
        Clock::resetForTests();
        MessageHost::instance().resetForTests();
    }

    // The rows pin the order in which a preset is chosen: a valid initial preset, then a valid
    // stored one, then the default. A stored custom colour also keeps the default out.
    void storedStyleAndPresetRules_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QVariant>("initialPreset");
        QTest::addColumn<QVariant>("defaultPreset");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QByteArray>("expected"); // the design snapshot
        // An invalid QVariant means "not given", which differs from -1, the explicit choice of no
        // preset.
        const QVariant none;
        QTest::newRow("empty store") << QVariantMap() << none << none << false
                                     << QByteArray(R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        QTest::newRow("today's default preset") << QVariantMap() << none << QVariant(1) << false
                                                << QByteArray(R"({"preset":1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        // 0xFF20423A is 4280304186 in the snapshot. That is above the largest 32-bit int, so the
        // row holds a qint64.
        QTest::newRow("stored colour: no default preset") << QVariantMap{{"verse_of_day_color", qint64(0xFF20423A)}} << none << QVariant(1) << false
                                                          << QByteArray(R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":4280304186})");
        // A stored -1 counts as a choice the user made, so the presence of the key decides and not
        // whether its value names a preset.
        QTest::newRow("stored -1 wins over the default") << QVariantMap{{"verse_of_day_preset", -1}} << none << QVariant(1) << false
                                                         << QByteArray(R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        // An unknown preset number is treated like a missing key, so the default 1 applies, unlike
        // in the row above.
        QTest::newRow("stored 12 skipped") << QVariantMap{{"verse_of_day_preset", 12}} << none << QVariant(1) << false
                                           << QByteArray(R"({"preset":1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        // The stored white background alone would give "gradient":false, as in the "every key"
        // row. The initial preset 5 beats the stored 2 and also overrides that background.
        QTest::newRow("initial preset turns the gradient on")
            << QVariantMap{{"verse_of_day_white_background", true}, {"verse_of_day_preset", 2}} << QVariant(5) << none << false
            << QByteArray(R"({"preset":5,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        // 9 is rejected and the choice falls back to the stored 2. The "every key" row shows that
        // 8 is still accepted.
        QTest::newRow("initial preset out of range") << QVariantMap{{"verse_of_day_preset", 2}} << QVariant(9) << none << false
                                                     << QByteArray(R"({"preset":2,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        // Three keys do not map one to one: the white background is the inverse of "gradient", a
        // scale of 2.0 is cut to the upper limit 1.3, and left alignment becomes 0 where the
        // default is 2.
        QTest::newRow("every key") << QVariantMap{{"verse_card_heading", false}, {"verse_card_text_scale", 2.0}, {"verse_card_align_left", true},
                                                  {"verse_of_day_white_background", true}, {"verse_of_day_stroke_border", true},
                                                  {"verse_of_day_embossed_text", true}, {"verse_of_day_preset", 8}, {"verse_of_day_size_index", 3}}
                                   << none << none << false
                                   << QByteArray(R"({"preset":8,"size":3,"gradient":false,"border":true,"emboss":true,"heading":false,"scale":1.3,"align":0,"color":null})");
        // The same stored 3 is honoured in the row above, so it is the compact flag that forces
        // size 0 here.
        QTest::newRow("size ignored when compact") << QVariantMap{{"verse_of_day_size_index", 3}} << none << none << true
                                                   << QByteArray(R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
        QTest::newRow("size out of range") << QVariantMap{{"verse_of_day_size_index", 5}} << none << none << false
                                           << QByteArray(R"({"preset":-1,"size":0,"gradient":true,"border":false,"emboss":false,"heading":true,"scale":1.0,"align":2,"color":null})");
    }
    void storedStyleAndPresetRules()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QVariant, initialPreset);
        QFETCH(QVariant, defaultPreset);
        QFETCH(bool, compact);
        QFETCH(QByteArray, expected);
        TestFolders folders;
        PreferenceStore &store = PreferenceStore::instance();
        // The type of the row's value picks the setter, so the literals matter: 2.0 is written as
        // a double, while 2 would be written as an integer. Both int and qint64 values end in
        // setInt.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Bool)
                store.setBool(it.key(), it.value().toBool());
            else if (it.value().typeId() == QMetaType::Double)
                store.setDouble(it.key(), it.value().toDouble());
            else
                store.setInt(it.key(), it.value().toLongLong());
        }
        // The dummy text and reference make this a custom page, which keeps the loading of a verse
        // out of the test.
        const auto page = openPage(QStringLiteral("x"), QStringLiteral("y"), initialPreset, defaultPreset, compact);
        // The expected text is parsed and dumped again so that both sides have the same spacing
        // and number format. The result is dereferenced directly, so a row must hold valid JSON.
        QCOMPARE(snapshotText(*page), QString::fromUtf8(Json::dump(*Json::parse(expected))));
    }

    // Apart from the preset, each field of the design differs from its default, so a field that is
    // not written or not read back shows up as a difference after reopening.
    void styleIsWrittenAndReadBack()
    {
        TestFolders folders;
        auto page = openCustom();
        VerseCardDesign design = page->design();
        design.applyDesign(*Json::parse(R"({"preset":-1,"size":2,"gradient":false,"border":true,"emboss":true,"heading":false,"scale":0.8,"align":0,"color":4287513773})"));
        // design is a copy: changes to it reach the page through setDesign and the store through
        // persistStyle. Both calls are needed before a second page can see them.
        page->setDesign(design);
        page->persistStyle();
        QCOMPARE(PreferenceStore::instance().getInt("verse_of_day_color"), qint64(4287513773));
        const auto reopened = openCustom();
        QCOMPARE(snapshotText(*reopened), snapshotText(*page));
        // No custom colour: the key goes.
        design.customColor.reset();
        page->setDesign(design);
        page->persistStyle();
        // A key left behind would matter on the next opening, since a stored colour suppresses the
        // default preset.
        QVERIFY(!PreferenceStore::instance().contains("verse_of_day_color"));
    }

    // The fraction has six digits when there are microseconds (123 and 456 give 123456) and three
    // when they are zero (120 gives 120, with the trailing zero kept).
    void exportFileName_data()
    {
        QTest::addColumn<int>("millis");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("name");
        QTest::newRow("microseconds") << 123 << 456 << "verse_of_the_day_2025-03-09T15-04-05-123456.png";
        QTest::newRow("whole milliseconds") << 120 << 0 << "verse_of_the_day_2025-03-09T15-04-05-120.png";
    }
    void exportFileName()
    {
        QFETCH(int, millis);
        QFETCH(int, micros);
        QFETCH(QString, name);
        TimeZone zone("Europe/Berlin");
        // The moment is built in local time and the name shows the same 15-04-05, so the name uses
        // local time too. The fixed zone keeps this independent of the machine's settings.
        const QDateTime moment(QDate(2025, 3, 9), QTime(15, 4, 5, millis));
        // The function takes microseconds since the epoch: the milliseconds times 1000, plus the
        // remaining 0 to 999 microseconds.
        QCOMPARE(VerseOfTheDayPageState::exportFileName(moment.toMSecsSinceEpoch() * 1000 + micros), name);
    }

    void sheetUndoKeepsThirtySteps()
    {
        TestFolders folders;
        auto page = openCustom();
        // The sheet is given a plain pointer to the page. The page is declared first and so
        // destroyed last, which keeps that pointer valid for the sheet's whole life.
        VerseCardSheetState sheet;
        sheet.setPageState(page.get());
        sheet.open();
        QVERIFY(!sheet.canUndo());
        const QString start = snapshotText(*page);
        sheet.choosePreset(0);
        const QString afterFirst = snapshotText(*page);
        // One preset and thirty sizes make 31 changes. The first pass picks size 0, which is
        // already selected, and still counts as a step; otherwise nothing would be dropped.
        for (int i = 0; i < 30; ++i)
            sheet.chooseSize(i % 5); // the 31st change drops the oldest step
        QCOMPARE(sheet.undoSteps(), 30);
        for (int i = 0; i < 30; ++i)
            sheet.undo();
        QVERIFY(!sheet.canUndo());
        // The dropped step was the one leading back to the start, so thirty undos end at the
        // design after choosePreset(0) and the opening design is out of reach.
        QCOMPARE(snapshotText(*page), afterFirst);
        QVERIFY(snapshotText(*page) != start);
        // Every change and undo was stored.
        QCOMPARE(PreferenceStore::instance().getInt("verse_of_day_preset"), qint64(0));
    }

    void sheetChangesUndoAndStore()
    {
        TestFolders folders;
        auto page = openCustom();
        VerseCardSheetState sheet;
        sheet.setPageState(page.get());
        sheet.open();
        const QString before = snapshotText(*page);
        // The selected chip again: a step whose snapshot equals the design.
        sheet.chooseSize(0);
        QCOMPARE(sheet.undoSteps(), 1);
        sheet.undo();
        QCOMPARE(snapshotText(*page), before);
        QVERIFY(!sheet.canUndo());

        sheet.setEmbossedText(true);
        // The sheet writes each change by itself; the test never calls persistStyle.
        QCOMPARE(PreferenceStore::instance().getBool("verse_of_day_embossed_text"), true);
        sheet.setTextScale(1.2);
        sheet.setAlignLeft(true);
        sheet.setStrokeBorder(true);
        sheet.setUseGradient(false);
        sheet.setShowHeading(false);
        QCOMPARE(snapshotText(*page),
                 QStringLiteral(R"({"preset":-1,"size":0,"gradient":false,"border":true,"emboss":true,"heading":false,"scale":1.2,"align":0,"color":null})"));
        // The page was opened on an empty store without a preset, so the built-in defaults that
        // the reset restores equal the opening snapshot.
        sheet.resetStyle();
        QCOMPARE(snapshotText(*page), before);
        // Six setters and the reset make seven steps, the earlier one having been undone. The
        // reset can therefore be undone like any other change.
        QCOMPARE(sheet.undoSteps(), 7);
        QCOMPARE(PreferenceStore::instance().getBool("verse_card_heading"), true);
    }

    // A saved style is usable when the key holds text that parses to a JSON object. Values inside
    // it are not checked at this point, which is why the row with preset 12 counts as usable.
    void savedStyle_data()
    {
        QTest::addColumn<QVariant>("stored"); // text under verse_card_saved_design, or another kind
        QTest::addColumn<bool>("usable");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("not JSON") << QVariant("{preset") << false;
        QTest::newRow("not an object") << QVariant("[1,2]") << false;
        QTest::newRow("a number") << QVariant(12) << false;
        QTest::newRow("preset 12") << QVariant(R"({"preset":12,"size":2})") << true;
    }
    void savedStyle()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, usable);
        TestFolders folders;
        // The number goes through setInt so that the key really holds another kind of value; as a
        // string it would only repeat the "not JSON" case.
        if (stored.typeId() == QMetaType::Int)
            PreferenceStore::instance().setInt("verse_card_saved_design", stored.toInt());
        else if (stored.isValid())
            PreferenceStore::instance().setString("verse_card_saved_design", stored.toString());
        // Opening with preset 3 makes the effect of applySaved visible: the preset must move from
        // 3 to -1 and the size from 0 to 2.
        auto page = openPage(QStringLiteral("x"), QStringLiteral("y"), 3);
        VerseCardSheetState sheet;
        sheet.setPageState(page.get());
        sheet.open();
        QCOMPARE(sheet.hasSavedDesign(), usable);
        if (usable) {
            sheet.applySaved();
            QCOMPARE(page->presetIndex(), -1); // a saved 12 applies as no preset
            QCOMPARE(page->sizeIndex(), 2);
            QCOMPARE(sheet.undoSteps(), 1);
        }
        // "Save style" stores the design, enables "Apply saved" and adds no undo step.
        const int steps = sheet.undoSteps();
        sheet.saveStyle();
        QVERIFY(sheet.hasSavedDesign());
        QCOMPARE(sheet.undoSteps(), steps);
        QCOMPARE(PreferenceStore::instance().getString("verse_card_saved_design"), snapshotText(*page));
        // cleanup empties the message host after each row, so this text comes from the saveStyle
        // call above and not from an earlier row.
        QCOMPARE(MessageHost::instance().current().value("text").toString(), QStringLiteral("Style saved successfully"));
    }

    void colourPicker()
    {
        TestFolders folders;
        auto page = openPage(QStringLiteral("x"), QStringLiteral("y"), 4);
        VerseCardSheetState sheet;
        sheet.setPageState(page.get());
        sheet.open();
        const QString before = snapshotText(*page);

        // Moving the picker follows live, without undo step or write; "Cancel" restores the preset.
        sheet.beginColorPick();
        sheet.pickColor(QColor(0xFF16A085));
        // A custom colour and a preset exclude each other, so the first picked colour drops preset
        // 4 to -1.
        QCOMPARE(page->presetIndex(), -1);
        QCOMPARE(page->customColor(), QColor(0xFF16A085));
        QVERIFY(!PreferenceStore::instance().contains("verse_of_day_color"));
        // false cancels and brings back the design held when beginColorPick was called; true keeps
        // the current one.
        sheet.endColorPick(false);
        QCOMPARE(snapshotText(*page), before);
        QVERIFY(!sheet.canUndo());

        // "Select" without moving: no step.
        sheet.beginColorPick();
        sheet.endColorPick(true);
        QVERIFY(!sheet.canUndo());

        // A picked and selected colour: stored, one undo step back to the preset.
        sheet.beginColorPick();
        sheet.pickColor(QColor(0xFF8E44AD));
        sheet.pickColor(QColor(0xFFD35400));
        sheet.endColorPick(true);
        // Two colours were picked but the pick ends as one change: the last colour is stored, and
        // the single undo step skips the intermediate one and returns to preset 4.
        QCOMPARE(PreferenceStore::instance().getInt("verse_of_day_color"), qint64(0xFFD35400));
        QCOMPARE(sheet.undoSteps(), 1);
        sheet.undo();
        QCOMPARE(snapshotText(*page), before);

        // Choosing a preset clears the custom colour.
        sheet.beginColorPick();
        sheet.pickColor(QColor(0xFF8E44AD));
        sheet.endColorPick(true);
        sheet.choosePreset(6);
        QVERIFY(!page->customColor().isValid());
    }

    void customTileBrightness()
    {
        QVERIFY(VerseCardSheetState::isLightColor(QColor(0xFFF5E6A8)));
        QVERIFY(!VerseCardSheetState::isLightColor(QColor(0xFF20423A)));
    }

    // toggleEditing both opens and closes the editor. It and editorTextChanged take the editor's
    // current text and return the text the editor should show, so a returned value that differs
    // from the argument means the edit was refused.
    void editorOnlyDeletes()
    {
        TestFolders folders;
        auto page = openCustom();
        const QString original = page->verseText();
        QCOMPARE(page->toggleEditing(original), original);
        QVERIFY(page->isEditing());
        // Typing a character is undone at once; deleting stays.
        QCOMPARE(page->editorTextChanged(original + "!"), original);
        // Dropping "so " shortens the text from 26 to 23 characters, so it is accepted as a
        // deletion.
        QCOMPARE(page->editorTextChanged(QStringLiteral("For God loved the world")), QStringLiteral("For God loved the world"));
        // Replacing one character by another (same length) is dropped on closing.
        QCOMPARE(page->toggleEditing(QStringLiteral("For God so loved the worlD")), original);
        // The deletion accepted while typing was not committed either: the verse changes on
        // closing, and the text passed at that moment decides.
        QCOMPARE(page->verseText(), original);
        page->toggleEditing(original);
        QCOMPARE(page->toggleEditing(QStringLiteral("God so loved the world")), QStringLiteral("God so loved the world"));
        QCOMPARE(page->verseText(), QStringLiteral("God so loved the world"));
        QCOMPARE(page->verseReference(), QStringLiteral("John 3:16"));
    }

    // The rows sit on the limits: afternoon starts at 12:00 and evening at 17:00. The countdown
    // runs to the next midnight in whole minutes, rounded down, so 30 seconds give 0m and 23:59:30
    // gives 23h 59m. The hours are left out when they are zero.
    void greetingAndCountdown_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("countdown");
        QTest::newRow("23:59:30") << QTime(23, 59, 30) << "Good Evening" << "New verse in 0m";
        QTest::newRow("00:00:30") << QTime(0, 0, 30) << "Good Morning" << "New verse in 23h 59m";
        QTest::newRow("18:30") << QTime(18, 30) << "Good Evening" << "New verse in 5h 30m";
        QTest::newRow("11:00") << QTime(11, 0) << "Good Morning" << "New verse in 13h 0m";
        QTest::newRow("12:00") << QTime(12, 0) << "Good Afternoon" << "New verse in 12h 0m";
        QTest::newRow("16:59") << QTime(16, 59) << "Good Afternoon" << "New verse in 7h 1m";
        QTest::newRow("17:00") << QTime(17, 0) << "Good Evening" << "New verse in 7h 0m";
    }
    void greetingAndCountdown()
    {
        QFETCH(QTime, time);
        QFETCH(QString, greeting);
        QFETCH(QString, countdown);
        readingstate::Fixture fixture;
        // The clock is fixed before the page opens, so the page sees the test's time from its
        // first reading.
        Clock::setNowForTests(QDateTime(QDate(2025, 9, 11), time));
        // This page has no text and starts loading a verse, but the greeting, countdown and date
        // line are read without waiting because they depend on the clock alone.
        const auto page = openPage();
        QCOMPARE(AppMessages::instance().text(page->greetingKey()), greeting);
        QCOMPARE(page->countdownLabel(), countdown);
        // 11 September 2025 is 1 Meskerem 2018 in the Ethiopian calendar.
        QCOMPARE(page->dateLine(), QStringLiteral("መስከረም 1 2018/September 11 2025"));
    }

    void countdownOverAShortDay()
    {
        // Santiago skips midnight on 8 September 2024: the next day starts at 01:00.
        TimeZone zone("America/Santiago");
        readingstate::Fixture fixture;
        // The local time is read in the zone set above, so the zone has to come first. From 22:00
        // to the start of the next day two hours really pass; subtracting wall-clock times, 22:00
        // to 01:00, would give three.
        Clock::setNowForTests(QDateTime(QDate(2024, 9, 7), QTime(22, 0)));
        const auto page = openPage();
        QCOMPARE(page->countdownLabel(), QStringLiteral("New verse in 2h 0m"));
    }

    void modesFollowTheGivenVerse()
    {
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        // A text: the studio of a custom verse, shown at once.
        const auto custom = openCustom();
        QVERIFY(custom->isCustomVerse());
        QVERIFY(!custom->isLoading());
        QCOMPARE(custom->verseText(), QStringLiteral("For God so loved the world"));
        // A text without a reference: the verse of the day is loaded, but the page is the studio.
        const auto textOnly = openPage(QStringLiteral("some text"));
        // The text alone decides the mode, while skipping the load takes both text and reference.
        QVERIFY(textOnly->isCustomVerse());
        // Loading finishes through the event loop, which QTRY_VERIFY keeps running until the
        // condition holds or its timeout passes.
        QTRY_VERIFY(!textOnly->isLoading());
        QVERIFY(textOnly->verseReference().contains(':'));
        // The loaded verse replaces "some text"; the prefix "am " marks text that comes from the
        // fixture. The clock is not fixed here, so the test does not name a particular verse.
        QVERIFY(textOnly->verseText().startsWith("am "));
    }

    void verseOfTheDayLoadsOrFails()
    {
        readingstate::Fixture fixture;
        dailyverse::installAmharic(fixture);
        PreferenceStore::instance().setString("device_id", "abc");
        // The device id and the day are set before the page opens, because the checks below expect
        // one particular verse.
        Clock::setNowForTests(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
        const auto page = openPage(); // no provider: the built-in text
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!page->hasError());
        // The reference shows the book's name in Amharic, while the fixture's verse text carries
        // the English name.
        QCOMPARE(page->verseReference(), getBookNameInLanguage("1 Samuel", "am") + " 2:9");
        QCOMPARE(page->verseText(), QStringLiteral("am 1 Samuel 2:9"));

        // A text without the verse: the error state, and "Try Again" loads once more.
        DailyVerseService::resetForTests();
        dailyverse::installAmharic(fixture, "{}");
        page->loadVerseOfTheDay();
        // This wait relies on loadVerseOfTheDay switching to loading before it returns; otherwise
        // it would pass at once and the checks would see the previous result.
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->hasError());
        // The failure also clears the verse that the first load had put on the page.
        QVERIFY(page->verseText().isEmpty());
        dailyverse::installAmharic(fixture);
        // The service is not reset by the test before this retry, so a failed load must not block
        // a later one on the same day.
        page->loadVerseOfTheDay();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!page->hasError());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
VELTRANE_TEST_MAIN(TestStudioState)
#include "tst_studiostate.moc"
