// The reader's chrome texts: the app bar's pills, tooltips and search label by the version's language,
// the desktop toolbar's pickers, and the chapter pills (labels, arrows, the audio pill).

#include "FakeAudioBackend.h"
#include "l10n/AppMessages.h"
#include "VersionSheetFixture.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/FontProvider.h"
#include "widgets/reader/ReaderChrome.h"

#include <QtTest/QtTest>

using namespace versionsheets;

// The first two tests call the static text functions with a table of rows; the others build a
// Fixture, a loaded provider and a ReaderChromeState on top, in that order, so that the chrome
// state is destroyed before what it points to.
class TestReaderChrome : public QObject
{
    Q_OBJECT

private slots:
    void chapterLabel_data()
    {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("geez");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("number");
        // Ge'ez numerals need both the flag and the language "am": chapter 3 gives ፫ here, and 3
        // in the next row, where the flag is off.
        QTest::newRow("am, Ge'ez") << 3 << "am" << true << "ምዕራፍ ፫" << "፫";
        QTest::newRow("am, digits") << 3 << "am" << false << "ምዕራፍ 3" << "3";
        // Tigrinya shares the Amharic word for chapter but not the numerals, even with the flag
        // on.
        QTest::newRow("ti keeps digits") << 3 << "ti" << true << "ምዕራፍ 3" << "3";
        QTest::newRow("om") << 12 << "om" << true << "boqonnaa 12" << "12";
        QTest::newRow("en") << 3 << "en" << true << "Chapter 3" << "3";
        // The language code "geez" gets neither: the English word and plain digits.
        QTest::newRow("geez keeps digits") << 3 << "geez" << true << "Chapter 3" << "3";
    }
    void chapterLabel()
    {
        QFETCH(int, chapter);
        QFETCH(QString, language);
        QFETCH(bool, geez);
        // QTEST compares with the column of the given name in the current row. Mind the argument
        // order: chapterLabel takes the language before the flag, chapterText the flag before the
        // language.
        QTEST(ReaderChrome::chapterLabel(chapter, language, geez), "label");
        QTEST(ReaderChrome::chapterText(chapter, geez, language), "number");
    }

    void barTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("splitOff");
        QTest::addColumn<QString>("splitOn");
        QTest::addColumn<QString>("history");
        QTest::newRow("am") << "am" << "ፍለጋ" << "ክፍል እይታ" << "አንድ እይታ" << "ታሪክ";
        QTest::newRow("en") << "en" << "Search" << "Split view" << "Single view" << "History";
        QTest::newRow("geez: Amharic search, English tooltips") << "geez" << "ፍለጋ" << "Split view" << "Single view" << "History";
        QTest::newRow("ti") << "ti" << "Search" << "Split view" << "Single view" << "History";
    }
    void barTexts()
    {
        QFETCH(QString, language);
        QTEST(ReaderChrome::searchLabel(language), "search");
        // The tooltip names the view a press would lead to, so with the split off it reads "Split
        // view".
        QTEST(ReaderChrome::splitViewTooltip(language, false), "splitOff");
        QTEST(ReaderChrome::splitViewTooltip(language, true), "splitOn");
        QTEST(ReaderChrome::historyTooltip(language), "history");
    }

    // The app bar and the toolbar over the reading state: no current verse, then a verse; Ge'ez
    // numerals only for an Amharic version, never on the toolbar. The interface language plays no part.
    void overTheReadingState_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("noVerse");
        QTest::addColumn<QString>("withVerse");
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QString>("search");
        QTest::newRow("AMH, English interface") << "AMH" << "en" << "ኦሪት ዘፍጥረት ፩" << "ኦሪት ዘፍጥረት ፪" << "ኦሪት ዘፍጥረት 2" << "ፍለጋ";
        QTest::newRow("KJV, Amharic interface") << "KJV" << "am" << "Genesis 1" << "Genesis 2" << "Genesis 2" << "Search";
    }
    void overTheReadingState()
    {
        QFETCH(QString, version);
        QFETCH(QString, interface);
        Fixture fixture;
        Fixture::install("kjv.json", kjvMini());
        // Stored before the provider is made, because the provider picks its version up during the
        // initial load.
        PreferenceStore::instance().setString("selectedVersion", version);
        AppMessages::instance().setLanguage(interface);
        // The message language is shared by the whole process; the guard puts it back even when a
        // failed check leaves the test early.
        auto restoreLanguage = qScopeGuard([] { AppMessages::instance().setLanguage(AppMessages::fallbackLanguage); });
        auto provider = loadedProvider();
        QCOMPARE(provider->selectedVersion(), version);
        FontProvider fonts;
        // On for both rows, so the KJV row shows that an English version keeps digits regardless
        // of the setting.
        fonts.setUseGeezNumbers(true);
        ReaderChromeState chrome;
        chrome.setMainProvider(provider.get());
        chrome.setFontProvider(&fonts);

        // With no verse the pill still names the book and chapter of the current index, while the
        // toolbar asks for a passage.
        provider->setCurrentVerse(std::nullopt);
        QTEST(chrome.bookPillText(), "noVerse");
        QCOMPARE(chrome.passageLabel(), QString("Choose passage"));
        QTEST(chrome.searchLabel(), "search");
        QCOMPARE(chrome.versionName(), provider->availableVersion(version)->name);
        QCOMPARE(chrome.desktopVersionLabel(), chrome.versionName());

        // Attached only now, so that signals from the set-up above are not counted.
        QSignalSpy changed(&chrome, &ReaderChromeState::changed);
        // Index 1 is the second chapter, and moving there supplies a current verse again: the
        // Amharic pill ends in ፪, the toolbar label in 2.
        provider->setCurrentIndex(1);
        QVERIFY(changed.size() > 0);
        QTEST(chrome.bookPillText(), "withVerse");
        QTEST(chrome.passageLabel(), "passage");
        QCOMPARE(chrome.chapterNumber(), 2);
    }

    // A selected id without a manifest entry: the bar takes the first entry; the toolbar the id.
    void unlistedVersionFallsBack()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        ReaderChromeState chrome;
        chrome.setMainProvider(provider.get());
        QCOMPARE(chrome.language(), QString("am"));
        QCOMPARE(ReaderChrome::versionOrFirst(provider->availableVersions(), "NOPE")->id, QString("AMH"));
        // An empty list has no first entry to fall back on, so the result is empty.
        QVERIFY(!ReaderChrome::versionOrFirst({}, "AMH"));
    }

    void arrowsAndCentrePill()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        ReaderChromeState chrome;
        chrome.setMainProvider(provider.get());
        QCOMPARE(provider->currentIndex(), 0);
        QVERIFY(!chrome.canGoPrevious());
        QVERIFY(chrome.canGoNext());
        QVERIFY(chrome.hasAudio()); // the Amharic recordings
        // No font provider is attached in this test, and the label keeps digits although the
        // version is Amharic.
        QCOMPARE(chrome.chapterLabel(), QString("ምዕራፍ 1"));

        // The last valid index, one less than the number of chapters, where only the way back is
        // open.
        provider->setCurrentIndex(int(provider->chapterKeys().size()) - 1);
        QVERIFY(chrome.canGoPrevious());
        QVERIFY(!chrome.canGoNext());

        // Without a current verse: the index plus one, and never the audio pill.
        provider->setCurrentIndex(1);
        // Cleared after the index is set, since setting the index brings a verse back.
        provider->setCurrentVerse(std::nullopt);
        QCOMPARE(chrome.chapterNumber(), 2);
        QVERIFY(!chrome.hasAudio());
    }

    void audioPillPlaysTheChapter()
    {
        Fixture fixture;
        auto provider = loadedProvider();
        auto backend = std::make_unique<testsupport::FakeAudioBackend>();
        // Taken before the move: the audio provider owns the backend from then on, and this
        // pointer is good only as long as that provider lives.
        testsupport::FakeAudioBackend *player = backend.get();
        AudioPlayerProvider audio(provider.get(), std::move(backend));
        ReaderChromeState chrome;
        chrome.setMainProvider(provider.get());
        chrome.setAudioPlayer(&audio);
        QVERIFY(chrome.hasAudio());
        QVERIFY(!chrome.audioPlaying());
        chrome.playAudio();
        // Playing starts through the event loop, so the state is waited for, not read straight
        // after the call.
        QVERIFY(QTest::qWaitFor([&] { return chrome.audioPlaying(); }));
        QCOMPARE(player->sources.size(), 1);
        chrome.playAudio(); // already loaded: neither restarted nor loaded again
        // Gives a wrongly queued second load the chance to show up before the sources are counted.
        QCoreApplication::processEvents();
        QCOMPARE(player->sources.size(), 1);
    }
};

VELTRANE_TEST_MAIN(TestReaderChrome)
#include "tst_readerchrome.moc"
