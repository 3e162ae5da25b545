// The Strong's views offscreen, driven by object name: the entry view's sections, related numbers,
// occurrences paged 20/40/45, language switch, copy, open and lexicon failure and retry; the desktop
// panel's tiles, the entry of a chosen tile and a late entry dropped; the reader's Strong's action with
// a missing or damaged "strongs.sqlite" downloaded again from the local server.

#include "LocalServer.h"
#include "ItemFinder.h"
#include "StrongsPanelFixture.h"
#include "ViewFixture.h"
#include "platform/ProvidedInstance.h"
#include "providers/ColorProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "styles/AppTheme.h"
#include "widgets/common/MessageHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QtTest>

using namespace strongstest;
using testsupport::clickItem;
using testsupport::findItem;
using testsupport::ItemState;

// Drives the Strong's views in an offscreen harness window and checks what they show by object
// name. Before each test, and each row of a data-driven one, a new world and a fixture database
// are set up; the test then opens its own window and hands it an entry, a panel's data or the
// reader's action. The views fill in asynchronously, so results are polled with the QTRY macros
// before plain compares read the rest. Expected texts and counts come from the fixture files, so a
// change there must be matched here.
class TestStrongsPanels : public QObject
{
    Q_OBJECT

    std::unique_ptr<StrongsViewsWorld> m_world;

private slots:
    // QtTest calls this before every test function and again before every data row, so damage done
    // to files in one run does not reach the next.
    void init()
    {
        m_world = std::make_unique<StrongsViewsWorld>();
        QVERIFY(m_world->initialized);
        // Comes after the world is made, because the database path lies in the folders that the
        // world's fixture sets up.
        QVERIFY(Fixture::installDatabase());
    }
    void cleanup()
    {
        // The message host is one instance for the whole process, so a message left showing would
        // be seen by the next test.
        MessageHost::instance().clearSnackBars();
        // The harness window is a local of each test and is already gone here, so no view is left
        // reading from the provider.
        m_world.reset();
    }

    // Each row lists exactly the sections that may show, so G25 also proves that no additional
    // section appears for it.
    void entrySections_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("shown");    // "section=text" of every section shown
        QTest::addColumn<QStringList>("related");
        QTest::newRow("G25") << "G25"
            << QStringList{"sectionLemma=ἀγαπάω", "sectionTransliteration=agapáō", "sectionPronunciation=ag-ap-ah'-o",
                           "sectionDefinition=to love (in a social or moral sense)",
                           "sectionDerivation=perhaps from ἄγαν (much) [or compare H5689]", "sectionKjv=(be-)love(-ed)."}
            << QStringList{"related-H5689"};
        // The derivation names H433 three times, once as H0433. Leading zeros are dropped and
        // repeats merged, so the chips are H433 and then G2316, in order of first mention.
        QTest::newRow("H430: the description twice") << "H430"
            << QStringList{"sectionLemma=אלהים", "sectionTransliteration='ĕlôhîym", "sectionPronunciation=el-o-heem'",
                           "sectionDefinition=the Supreme God", "sectionAdditional=the Supreme God",
                           "sectionDerivation=Plural of H433; compare H0433, G2316 and H433",
                           "sectionKjv=angels, X exceeding, God (gods)."}
            << QStringList{"related-H433", "related-G2316"};
    }
    void entrySections()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, related);
        StrongsHarness h;
        QVERIFY(h.exposed);
        // An id without an entry becomes an empty map, leaving the view to what the lexicon
        // supplies.
        h.showEntry(id, testsupport::waitFor(StrongsService::getEntry(id)).value_or(QVariantMap()));
        // The definition can already show from the entry passed in while the lexicon is still
        // loading, so both conditions are needed before the sections are final.
        QTRY_VERIFY(h.find("sectionDefinition") && !h.find("lexiconLoading"));
        QCOMPARE(h.text("entryTitle"), id);
        QStringList sections;
        // The names are asked for in this fixed order, so the compare covers which sections show
        // and their texts, not their places on screen.
        for (const QString name : {"sectionLemma", "sectionTransliteration", "sectionPronunciation", "sectionDefinition",
                                   "sectionAdditional", "sectionDerivation", "sectionKjv"})
            if (h.find(name))
                sections << name + '=' + h.text(name + "Text");
        QCOMPARE(sections, shown);
        QStringList chips;
        // The trailing "-" makes all() match by prefix, and the chips come back in tree order.
        for (QQuickItem *chip : h.all("related-"))
            chips << chip->objectName();
        QCOMPARE(chips, related);
        QVERIFY(!h.find("lexiconFailed"));

        // A related number opens its own entry over the view, from the lexicon alone.
        QVERIFY(h.clickShown(related.last()));
        QTRY_VERIFY(h.find("strongsEntryDialogTitle"));
        // "related-" has 8 characters, so "related-H5689" gives "H5689".
        QCOMPARE(h.text("strongsEntryDialogTitle"), related.last().mid(8));
        QVERIFY(h.clickShown("strongsEntryDialogClose"));
        QTRY_VERIFY(!h.find("strongsEntryDialogTitle"));

        // The sources' notice.
        QVERIFY(h.clickShown("lexiconCredit"));
        QTRY_VERIFY(h.find("dictionarySourcesText"));
        QCOMPARE(h.text("dictionarySourcesText"), QString("Dictionary sources (test)\n"));
        QVERIFY(h.clickShown("dictionarySourcesClose"));
        QTRY_VERIFY(!h.find("dictionarySourcesText"));
    }

    // The entry map is empty, so the list depends on the number alone. Pages grow by 20 and the
    // last takes the rest: 45 verses give 20 with 25 remaining, 40 with 5 remaining, then 45 and
    // no button.
    void occurrencesPagedAndLanguages()
    {
        StrongsHarness h;
        QVERIFY(h.exposed);
        h.showEntry("G9999", {});
        QTRY_VERIFY(h.find("occurrencesHeading"));
        QCOMPARE(h.text("occurrencesHeading"), QString("Occurrences · 45 matching verses"));
        QTRY_COMPARE(h.cards(), 20);
        QCOMPARE(h.text("showMore"), QString("Show more (25 remaining)"));
        QVERIFY(h.clickShown("showMore"));
        QTRY_COMPARE(h.cards(), 40);
        QCOMPARE(h.text("showMore"), QString("Show more (5 remaining)"));
        QVERIFY(h.clickShown("showMore"));
        QTRY_COMPARE(h.cards(), 45);
        QVERIFY(!h.find("showMore"));

        // Amharic first.
        const QString amharic = QStringLiteral("እግዚአብሔርም ሙሴን እንዲህ ብሎ ተናገረው።");
        QQuickItem *first = h.all("occurrenceCard").first();
        // A card can exist before its verse text has arrived, so the text is waited for separately
        // from the card count.
        QTRY_VERIFY(findItem(first, "occurrenceAmharic", ItemState::Shown));
        QCOMPARE(findItem(first, "occurrenceReference")->property("text").toString(), QString("ኦሪት ዘጸአት 40:1"));
        QCOMPARE(findItem(first, "occurrenceAmharic")->property("text").toString(), amharic);
        // Asks for a shown item, so an English text that exists but is hidden also passes.
        QVERIFY(!findItem(first, "occurrenceEnglish", ItemState::Shown));

        QVERIFY(h.clickShown("languageEng"));
        // Switching language must not fall back to the first page of 20.
        QTRY_COMPARE(h.cards(), 45); // the cards shown stay, built anew
        // The old pointer may belong to a card that has been replaced, so the first card is looked
        // up again after each switch.
        first = h.all("occurrenceCard").first();
        QTRY_VERIFY(findItem(first, "occurrenceEnglish", ItemState::Shown));
        QCOMPARE(findItem(first, "occurrenceReference")->property("text").toString(), QString("Exodus 40:1"));
        QCOMPARE(findItem(first, "occurrenceEnglish")->property("text").toString(), QString("A word in verse 1"));
        QVERIFY(!findItem(first, "occurrenceAmharic", ItemState::Shown));

        QVERIFY(h.clickShown("languageBoth"));
        first = h.all("occurrenceCard").first();
        QTRY_VERIFY(findItem(first, "occurrenceEnglish", ItemState::Shown));
        QCOMPARE(findItem(first, "occurrenceReference")->property("text").toString(), QString("ኦሪት ዘጸአት (Exodus) 40:1"));
        QVERIFY(findItem(first, "occurrenceAmharic", ItemState::Shown));
        QCOMPARE(h.cards(), 45);

        // Copy: the label and the texts of the language chosen.
        QVERIFY(h.clickShown(findItem(first, "occurrenceCopy")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), "ኦሪት ዘጸአት (Exodus) 40:1\n" + amharic + "\nA word in verse 1");
        QCOMPARE(MessageHost::instance().current().value("text").toString(), QString("ጥቅሱ ተቀድቷል (Verse copied)"));
    }

    void openingAVerse()
    {
        StrongsHarness h;
        QVERIFY(h.exposed);
        // With a navigate callback (the study center's), the study key goes to it.
        h.showEntry("G25", {}, true);
        // The three cards are the fixture's verses for G25.
        QTRY_COMPARE(h.cards(), 3);
        QQuickItem *john = nullptr;
        // The card is found by its reference, so the test does not depend on the order of the
        // occurrences. The label is Amharic because that is the language shown first.
        for (QQuickItem *card : h.all("occurrenceCard"))
            if (findItem(card, "occurrenceReference")->property("text").toString() == "የዮሐንስ ወንጌል 3:16")
                john = card;
        QVERIFY(john);
        QVERIFY(h.clickShown(findItem(john, "occurrenceOpen")));
        // The callback gets a key with the English book name, although the card shows the Amharic
        // one.
        QCOMPARE(h.root()->property("navigated").toStringList(), QStringList({"John.3.16"}));

        // Without one, the reader goes to the verse.
        h.showEntry("G25", {}, false);
        QTRY_COMPARE(h.cards(), 3);
        for (QQuickItem *card : h.all("occurrenceCard"))
            if (findItem(card, "occurrenceReference")->property("text").toString() == "የዮሐንስ ወንጌል 3:16")
                john = card;
        // Clicks the reference this time, not the open button, so both ways of opening a verse are
        // covered.
        QVERIFY(h.clickShown(findItem(john, "occurrenceReference")));
        // The condition is evaluated repeatedly while the reader moves, so a null current verse
        // has to be ruled out before it is read.
        QTRY_VERIFY(m_world->provider->currentVerse() && m_world->provider->currentVerse()->verse() == 16);
        QCOMPARE(m_world->provider->currentVerse()->book(), QString("የዮሐንስ ወንጌል"));
        QCOMPARE(m_world->provider->currentVerse()->chapter(), 3);
        // Still the one key from the first half: the second click went to the reader and not to
        // the callback.
        QCOMPARE(h.root()->property("navigated").toStringList().size(), 1);
    }

    void lexiconFailureAndRetry()
    {
        m_world->fixture.assets().write(StrongsLexicon::assetName(), "not json");
        // The file lacks the SQLite header, so it is refused as a database as soon as it is read,
        // unlike corruptPages(), which leaves the first page intact.
        testsupport::writeFile(Fixture::databasePath(), QByteArray(8192, 'x')); // damaged
        StrongsHarness h;
        QVERIFY(h.exposed);
        // The entry is passed in by hand because neither damaged source could supply it. Its
        // description is what fills the definition section.
        h.showEntry("G25", {{"id", "G25"}, {"lang", "greek"}, {"lemma", "ἀγαπάω"}, {"description", "to love"}});
        QTRY_VERIFY(h.find("lexiconFailed"));
        QCOMPARE(h.text("lexiconFailed"), QString("The offline dictionary could not load. Showing available concordance data."));
        QCOMPARE(h.text("sectionLemmaText"), QString("ἀγαπάω"));
        QCOMPARE(h.text("sectionDefinitionText"), QString("to love"));
        // The map has no derivation, so the section shows its placeholder text.
        QCOMPARE(h.text("sectionDerivationText"), QString("No word origin is supplied for this entry."));

        // The damaged file fails the occurrences; it is removed, so the retry finds none.
        QTRY_VERIFY(h.find("occurrencesRetry"));
        QCOMPARE(h.text("occurrencesRetry"), QString("Could not load occurrences. Retry"));
        QVERIFY(!h.find("occurrences"));
        QVERIFY(h.clickShown("occurrencesRetry"));
        // A missing file counts as no occurrences, while a damaged one is an error. That is why
        // the same number first offers a retry and then shows an empty list.
        QTRY_VERIFY(h.find("occurrencesEmpty"));
        QCOMPARE(h.text("occurrencesHeading"), QString("Occurrences · 0 matching verses"));
        QVERIFY(!h.find("occurrencesRetry"));
        QVERIFY(h.find("lexiconFailed")); // a failed lexicon stays failed for the run
    }

    // Tiles follow the verse's word order, and a repeated word keeps a tile for each place, such
    // as "LORD=H3068" twice in Genesis 12:8. A word with two ids shows the first and a "+", as in
    // "with=H8147+".
    void panelTiles_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Genesis 3:20") << "Genesis" << 3 << 20
            << QStringList{"Adam=H120", "called=H7121", "wife’s=H802", "name=H8034", "Eve=H2332", "mother=H517", "living=H2416"};
        QTest::newRow("Genesis 12:8") << "Genesis" << 12 << 8
            << QStringList{"removed=H6275", "mountain=H2022", "east=H6924", "Beth-el=H1008", "pitched=H5186", "tent=H168",
                           "Beth-el=H1008", "west=H3220", "Hai=H5857", "east=H6924", "builded=H1129", "altar=H4196",
                           "LORD=H3068", "called=H7121", "name=H8034", "LORD=H3068"};
        QTest::newRow("Exodus 1:2: two ids on one word") << "Exodus" << 1 << 2
            << QStringList{"men=H582", "came=H935", "with=H8147+"};
    }
    void panelTiles()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QStringList, expected);
        StrongsHarness h;
        QVERIFY(h.exposed);
        // This overload waits for the verse's ids, text and positions before showing the panel, so
        // the tiles can be read as soon as the panel is found.
        h.showPanel(book, chapter, verse);
        QTRY_VERIFY(h.find("desktopStrongsPanel"));
        QCOMPARE(h.tiles(), expected);
        // Chips are the fallback for a verse without positions and must not appear beside tiles.
        QVERIFY(!h.find("strongsChips"));
        QCOMPARE(h.text("strongsHint"), QString("Select a highlighted word to view its Strong's entry."));
    }

    void chosenTileShowsItsEntry()
    {
        StrongsHarness h;
        QVERIFY(h.exposed);
        h.showPanel("John", 3, 16);
        QTRY_VERIFY(h.tile("loved"));
        QVERIFY(h.clickShown(h.tile("loved")));
        QTRY_VERIFY(h.find("strongsEntryDetails"));
        QCOMPARE(h.text("entryTitle"), QString("G25"));
        QTRY_COMPARE(h.text("sectionLemmaText"), QString("ἀγαπάω"));
        QVERIFY(h.tile("loved")->property("selected").toBool());
        QVERIFY(!h.tile("God")->property("selected").toBool());
        // The hint gives way to the entry once a word is chosen.
        QVERIFY(!h.find("strongsHint"));
        QTRY_COMPARE(h.cards(), 3);

        // Another word: a fresh entry view of its number.
        QVERIFY(h.clickShown(h.tile("God")));
        // The earlier entry may still be showing just after the click, so the new title is waited
        // for.
        QTRY_COMPARE(h.text("entryTitle"), QString("G2316"));
        QTRY_COMPARE(h.text("sectionLemmaText"), QString("θεός"));
        QVERIFY(!h.tile("loved")->property("selected").toBool());
    }

    void lateEntryOfAnEarlierVerseIsDropped()
    {
        StrongsHarness h;
        QVERIFY(h.exposed);
        h.showPanel("John", 3, 16);
        QTRY_VERIFY(h.tile("God"));
        // Fetched before the word is chosen: panelData() waits for the service, and waiting after
        // the choice would give the entry time to arrive before the verse changes.
        const QVariantMap genesis = StrongsHarness::panelData("Genesis", 3, 20);
        // A word chosen, and another verse given before its entry can arrive.
        QObject *panel = h.find("desktopStrongsPanel")->property("panelState").value<QObject *>();
        // Usually still on its way here; an answer already at hand must be cleared by the verse change too.
        QMetaObject::invokeMethod(panel, "selectId", Q_ARG(QString, "G2316"));
        h.showPanel(genesis);
        QTRY_VERIFY(h.tile("Adam"));
        // An absence cannot be polled for, as it would pass at once. The pause gives a late entry
        // time to land before the checks.
        QTest::qWait(200);
        QVERIFY(!h.find("strongsEntryDetails"));
        QVERIFY(!h.find("strongsEntryLoading"));
        QVERIFY(h.find("strongsHint"));
        // Tiles read "word=label", so "Adam=H120" is cut at the "=" to look up "Adam".
        for (const QString &tile : h.tiles())
            QVERIFY2(!h.tile(tile.section('=', 0, 0))->property("selected").toBool(), qPrintable(tile));
    }

    void withoutPositionsTheIdsAreChips()
    {
        StrongsHarness h;
        QVERIFY(h.exposed);
        // Built by hand so that the position map is empty while the ids and text are present.
        // G1722 is listed twice on purpose.
        const QVariantMap data{{"strongsIds", QStringList{"G1722", "G746", "G1722"}},
                               {"kjvText", "In the beginning was the Word"},
                               {"positionMap", QVariantMap()}};
        QMetaObject::invokeMethod(h.root(), "showPanel", Q_ARG(QVariant, data));
        QTRY_VERIFY(h.find("strongsChips"));
        QVERIFY(h.tiles().isEmpty());
        // Each of the six words of the text still gets an item, but none is a tile.
        QCOMPARE(h.all("strongWord-").size(), 6);
        // Three ids give two chips, since the repeated G1722 is merged.
        QCOMPARE(h.all("strongChip-").size(), 2);
        QVERIFY(h.clickShown("strongChip-G746"));
        QTRY_COMPARE(h.text("entryTitle"), QString("G746"));
    }

    // The reader's action: the file missing, then damaged, is downloaded again from the local server;
    // a declined download shows nothing.
    void readerActionDownloadsAMissingOrDamagedFile()
    {
        // Serves both as the server's root and as the scratch folder in which the fixture database
        // is built.
        QTemporaryDir files;
        testsupport::LocalServer server(files.path());
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        // Has to be set before the action runs. The base path here and releaseFolder must agree,
        // or the requested address would not match the file put on the server.
        qputenv("VELTRANE_RELEASE_ASSET_BASE", server.url("/veltrane/bible-data").toString().toUtf8());
        server.putFile(releaseFolder + "strongs.sqlite", fixtureDatabaseBytes(files.path()));
        // init() has installed the database, so it is removed to make the file missing.
        QFile::remove(Fixture::databasePath());
        StrongsHarness h;
        QVERIFY(h.exposed);
        const QVariantMap john{{"book", "የዮሐንስ ወንጌል"}, {"chapter", 3}, {"verse", 16}};

        // Missing: the dialog, cancelled while the transfer stalls.
        const QString target = "/" + releaseFolder + "strongs.sqlite";
        QVERIFY(server.inject({{"path", target.toStdString()}, {"method", "GET"}, {"stallAfterBytes", 0}}));
        QMetaObject::invokeMethod(h.root(), "runStrongsAction", Q_ARG(QVariant, john));
        QTRY_VERIFY(h.find("downloadDialogHeading"));
        // Waiting for the request makes the cancel land on a transfer already under way, not on
        // one that has yet to start.
        QTRY_COMPARE(server.requestCount("GET", target), 1);
        QVERIFY(h.clickShown("downloadDialogCancel"));
        // Once the action is no longer busy it has finished, so the missing panel below is a
        // result and not just a delay.
        QTRY_VERIFY(!h.root()->property("action").value<QObject *>()->property("busy").toBool());
        QVERIFY(!h.find("desktopStrongsPanel"));

        // Missing: the dialog downloads it; the panel opens with the verse.
        QMetaObject::invokeMethod(h.root(), "runStrongsAction", Q_ARG(QVariant, john));
        // Allows for a whole download, so the wait is longer than the macro's default of 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(h.find("desktopStrongsPanel"), 15000);
        QCOMPARE(h.root()->property("panelSubtitle").toString(), QString("የዮሐንስ ወንጌል 3:16"));
        QCOMPARE(h.tiles().size(), 22);
        QVERIFY(DownloadService::isDownloaded(StrongsServiceSqlite::fileName()));

        // Damaged: said so, removed, offered and downloaded again.
        QMetaObject::invokeMethod(h.root(), "showPanel", Q_ARG(QVariant, QVariant()));
        // The panel must be gone first, or the later wait for it would be met by the old one.
        QVERIFY(!h.find("desktopStrongsPanel"));
        // The first page survives, so the file still opens as a database and fails only when its
        // tables are read.
        corruptPages(Fixture::databasePath());
        // The earlier lookup used the good file, so the service's state is dropped to make the
        // next one start from the damaged file.
        StrongsServiceSqlite::resetForTests();
        // Messages are collected as they change, since the one about the damage may be replaced
        // before the panel opens.
        QStringList messages;
        // Context object that limits the connection to this scope. It is declared after the list,
        // so it is destroyed first and the lambda cannot write to a list that is gone.
        QObject listening;
        connect(&MessageHost::instance(), &MessageHost::currentChanged, &listening, [&] {
            messages << MessageHost::instance().current().value("text").toString();
        });
        QMetaObject::invokeMethod(h.root(), "runStrongsAction", Q_ARG(QVariant, john));
        QTRY_VERIFY_WITH_TIMEOUT(h.find("desktopStrongsPanel"), 15000);
        QVERIFY2(messages.contains("The Strong's database was damaged and has been removed."), qPrintable(messages.join('|')));
        QCOMPARE(h.tiles().size(), 22);
        QVERIFY(DownloadService::isDownloaded(StrongsServiceSqlite::fileName()));
        QVERIFY(!h.root()->property("action").value<QObject *>()->property("busy").toBool());
        DownloadService::resetForTests();
        // The variable belongs to the process and not to the world, so cleanup() would not undo
        // it.
        qunsetenv("VELTRANE_RELEASE_ASSET_BASE");
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc code has to be included below it.
VELTRANE_TEST_MAIN(TestStrongsPanels)
#include "tst_strongspanels.moc"
