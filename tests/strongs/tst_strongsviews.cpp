// The state of the Strong's views, without a window: the desktop panel's tiles (each carrying its own
// word's numbers), chips, selection and late entries; the entry view's sections, related numbers,
// occurrences paged 20 at a time, language switch and retry; the occurrence card's texts, copy and
// open.

#include "StrongsFixture.h"
#include "RecordingShareService.h"
#include "providers/MainProvider.h"
#include "widgets/common/MessageHost.h"
#include "widgets/strongs/DesktopStrongsPanelState.h"
#include "widgets/strongs/OccurrenceVerseState.h"
#include "widgets/strongs/StrongsEntryDetailsState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace strongstest;

namespace {
// "word=ids" for every tile, in order.
QStringList tiles(const QAbstractItemModel *model)
{
    // Rows that are not tiles are skipped, so the result shows which words carry numbers and in
    // what order. Repeats stay: "Beth-el=H1008" appears twice for Genesis 12:8.
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (testsupport::value(index, "isTile").toBool())
            out << testsupport::value(index, "text").toString() + '='
                       + testsupport::value(index, "ids").toString();
    }
    return out;
}

// Joins the text of every row, tile or not. The '|' makes the row boundaries visible, so
// "Beth-el|,|and" proves that the comma is a row of its own.
QString allText(const QAbstractItemModel *model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << testsupport::value(model->index(row, 0), "text").toString();
    return out.join('|');
}

// A panel filled as the reader fills it, from the services.
void fillPanel(DesktopStrongsPanelState &panel, const QString &book, int chapter, int verse)
{
    // Each answer is awaited before it is handed over, so the panel always gets ids, text and
    // positions in this order and has all three when the helper returns.
    panel.setStrongsIds(testsupport::waitFor(StrongsService::getStrongsForVerse(book, chapter, verse)));
    panel.setKjvText(testsupport::waitFor(StrongsService::getKjvVerseText(book, chapter, verse)));
    panel.setPositionMap(testsupport::waitFor(StrongsService::getPositionMapping(book, chapter, verse)));
}

// A card's key holds the id, book, chapter, verse and language, as in "g09999:Exodus:40:45:amh",
// so a change of language changes every key.
QStringList cardKeys(const QAbstractItemModel *model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << testsupport::value(model->index(row, 0), "cardKey").toString();
    return out;
}

// Leaving out the text gives an occurrence that carries none, which is a different case from an
// empty text: the card then has to look for the verse itself.
QVariantMap occurrence(const QString &book, int chapter, int verse, const std::optional<QString> &text = std::nullopt)
{
    return StrongsOccurrence{book, chapter, verse, text}.toMap();
}
} // namespace

// The tests use the state objects directly and compare their models and texts. Answers arrive
// through the event loop, so a test first waits for the loading flag to drop and only then
// compares.
class TestStrongsViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_fixture;

private slots:
    // Runs before every test function and every data row, so each starts with a new fixture and a
    // newly installed database. If the installation fails, Qt Test does not run the test that
    // follows.
    void init()
    {
        m_fixture = std::make_unique<Fixture>();
        QVERIFY(Fixture::installDatabase());
    }
    void cleanup()
    {
        // The message host is shared by the whole process. A snack bar left by a copy test would
        // otherwise still be current in the next test.
        MessageHost::instance().clearSnackBars();
        m_fixture.reset();
    }

    void tilesCarryTheirOwnWordsNumbers_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QStringList>("expected");
        // The possessive "wife’s" must stay one word with its apostrophe. The tiles after it show
        // that the numbers still land on the right words.
        QTest::newRow("after a typographic apostrophe") << "Genesis" << 3 << 20
            << QStringList{"Adam=H120", "called=H7121", "wife’s=H802", "name=H8034", "Eve=H2332", "mother=H517", "living=H2416"};
        // A hyphenated name is one tile. The ten tiles after the first "Beth-el" show that the
        // hyphen has not shifted the later numbers.
        QTest::newRow("after hyphenated names")
            << "Genesis" << 12 << 8
            << QStringList{"removed=H6275", "mountain=H2022", "east=H6924", "Beth-el=H1008", "pitched=H5186", "tent=H168",
                           "Beth-el=H1008", "west=H3220", "Hai=H5857", "east=H6924", "builded=H1129", "altar=H4196",
                           "LORD=H3068", "called=H7121", "name=H8034", "LORD=H3068"};
        // A word with several ids lists them in order, separated by a comma. Words without an id
        // get no tile and so do not appear here.
        QTest::newRow("several ids on one word, numbers as text")
            << "Exodus" << 1 << 2 << QStringList{"men=H582", "came=H935", "with=H8147,H6240"};
        // A word alone does not decide its number: "that" is G5620 once and G2443 once, while
        // "should" and "perish" share G622. The numbers must therefore come from the position in
        // the verse.
        QTest::newRow("John 3:16") << "John" << 3 << 16
            << QStringList{"For=G1063", "God=G2316", "so=G3779", "loved=G25", "world=G2889", "that=G5620", "gave=G1325",
                           "his=G846", "begotten=G3439", "Son=G5207", "that=G2443", "whosoever=G3956", "believeth=G4100",
                           "in=G1519", "him=G846", "should=G622", "not=G3361", "perish=G622", "but=G235", "have=G2192",
                           "everlasting=G166", "life=G2222"};
    }
    void tilesCarryTheirOwnWordsNumbers()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, verse);
        QFETCH(QStringList, expected);
        DesktopStrongsPanelState panel;
        fillPanel(panel, book, chapter, verse);
        QCOMPARE(tiles(panel.tokens()), expected);
        // With a position map the ids sit on their words, so none is left to show as a chip.
        QCOMPARE(panel.chips()->count(), 0);
    }

    void punctuationAtTheEndsIsText()
    {
        DesktopStrongsPanelState panel;
        fillPanel(panel, "Genesis", 12, 8);
        // The comma after "Beth-el" is split off, but the hyphen inside the name is not. The whole
        // text is printed on failure, since a bare false would not show where the split went
        // wrong.
        QVERIFY2(allText(panel.tokens()).startsWith("And|he|removed|from|thence|unto|a|mountain|on|the|east|of|Beth-el|,|and"),
                 qPrintable(allText(panel.tokens())));
        QVERIFY(allText(panel.tokens()).endsWith("|LORD|."));
    }

    void withoutPositionsTheIdsAreChips()
    {
        DesktopStrongsPanelState panel;
        // Attached before the panel is filled, so the tester also watches the changes made while
        // the chips appear.
        testsupport::ModelTester chipsTester(panel.chips());
        // G1722 is given twice but shown once: three ids become two chips, in the order of their
        // first appearance.
        panel.setStrongsIds({"G1722", "G746", "G1722"});
        panel.setKjvText("In the beginning was the Word");
        QVERIFY(tiles(panel.tokens()).isEmpty());
        // The six words are still there as rows, only without tiles, so the text stays readable
        // when positions are missing.
        QCOMPARE(panel.tokens()->rowCount(), 6);
        QCOMPARE(testsupport::column(panel.chips(), "name"), QStringList({"G1722", "G746"}));
    }

    void selectingATile()
    {
        DesktopStrongsPanelState panel;
        testsupport::ModelTester tokensTester(panel.tokens());
        fillPanel(panel, "Exodus", 1, 2);
        // Filling the panel chooses nothing and starts no loading; the hint stands in for the
        // entry until a word is selected.
        QVERIFY(!panel.hasEntry());
        QVERIFY(!panel.isLoading());
        QCOMPARE(panel.hint(), QString("Select a highlighted word to view its Strong's entry."));
        StrongsTokenModel *tokens = panel.tokens();
        // The row is searched by its text, so the test does not depend on how many words and
        // punctuation rows come before it.
        int with = -1;
        for (int row = 0; row < tokens->rowCount(); ++row)
            if (testsupport::value(tokens->index(row), "text") == "with")
                with = row;
        // The label shows the first id and a plus sign for the rest: H8147 and H6240 give
        // "H8147+".
        QCOMPARE(testsupport::value(tokens->index(with), "label").toString(), QString("H8147+"));

        panel.selectToken(with); // the first of its ids
        // The id changes at once while the entry comes later, so loading must be true straight
        // after the call.
        QCOMPARE(panel.selectedId(), QString("H8147"));
        QVERIFY(panel.isLoading());
        QTRY_VERIFY(!panel.isLoading());
        // True even though the entry is empty: the flag tells that an answer has arrived, not that
        // it has content.
        QVERIFY(panel.hasEntry());
        QCOMPARE(panel.entry(), QVariantMap()); // no entry in the file: an empty one, which the lexicon fills
        QVERIFY(!testsupport::value(tokens->index(with), "selected").toBool()); // two ids: never selected
    }

    void aLateEntryIsDropped()
    {
        DesktopStrongsPanelState panel;
        fillPanel(panel, "John", 3, 16);
        QStringList shown;
        // Connected before choosing: an answer may come before selectId returns.
        connect(&panel, &DesktopStrongsPanelState::selectionChanged, this, [&] {
            // Changes without an entry are ignored, so loading leaves no mark. If the answer for
            // G9 got through, its empty id would still show up, because the joined text would then
            // have an extra space beside "G2316".
            if (panel.hasEntry())
                shown << panel.entry().value("id").toString();
        });
        // G9 is in no source: its answer comes only after the file, the study database and the grouped
        // file have been asked, so after the second word is chosen.
        panel.selectId("G9");
        panel.selectId("G2316");
        QTRY_COMPARE(shown.join(' '), QString("G2316"));
        QTRY_VERIFY(!panel.isLoading());
        // A later request for G9 walks the same sources after the panel's: once it is answered, the
        // panel's has been too.
        QVERIFY(!testsupport::waitFor(StrongsService::getEntry("G9")).has_value());
        // Delivers whatever the answered request has queued for the panel. Without this the next
        // comparison could pass before a late entry had its chance to arrive.
        QCoreApplication::processEvents();
        QCOMPARE(shown.join(' '), QString("G2316"));
        QCOMPARE(panel.entry().value("lemma").toString(), QString("θεός"));
        StrongsTokenModel *tokens = panel.tokens();
        // G2316 belongs to "God" alone in this verse, so exactly the rows with that text may be
        // selected; all others must say false.
        for (int row = 0; row < tokens->rowCount(); ++row)
            QCOMPARE(testsupport::value(tokens->index(row), "selected").toBool(),
                     testsupport::value(tokens->index(row), "text") == "God");

        // A panel that goes away before its entry arrives is left alone.
        auto gone = std::make_unique<DesktopStrongsPanelState>();
        gone->selectId("G9");
        // The panel is destroyed while its request is still open. Waiting for a later G9 request
        // and then processing events brings up a delivery still aimed at the deleted object.
        gone.reset();
        QVERIFY(!testsupport::waitFor(StrongsService::getEntry("G9")).has_value());
        QCoreApplication::processEvents();
    }

    void entrySections_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withConcordanceEntry");
        QTest::addColumn<QStringList>("sections"); // lemma, transliteration, pronunciation, definition, additional, derivation, kjv
        QTest::addColumn<QStringList>("related");

        // The related number is taken from the derivation text, where H5689 stands inside brackets
        // in the middle of a sentence.
        QTest::newRow("G25: the lexicon over the concordance")
            << "G25" << true
            << QStringList{"ἀγαπάω", "agapáō", "ag-ap-ah'-o", "to love (in a social or moral sense)", "",
                           "perhaps from ἄγαν (much) [or compare H5689]", "(be-)love(-ed)."}
            << QStringList{"H5689"};
        // The derivation names H433, H0433, G2316 and H433 again. The related list is H433, G2316:
        // the leading zero is dropped, repeats are removed and the order of first mention is kept.
        QTest::newRow("H430: no strongs_def, so the description twice")
            << "H430" << true
            << QStringList{"אלהים", "'ĕlôhîym", "el-o-heem'", "the Supreme God", "the Supreme God",
                           "Plural of H433; compare H0433, G2316 and H433", "angels, X exceeding, God (gods)."}
            << QStringList{"H433", "G2316"};
        // Without the concordance entry the definition falls back to a fixed sentence and the
        // additional one is empty, while the lexicon still fills the other sections.
        QTest::newRow("a related number's dialog: the lexicon alone")
            << "H430" << false
            << QStringList{"אלהים", "'ĕlôhîym", "el-o-heem'", "No definition is available for this entry.", "",
                           "Plural of H433; compare H0433, G2316 and H433", "angels, X exceeding, God (gods)."}
            << QStringList{"H433", "G2316"};
        // For an unknown number only the definition and the derivation get a replacement sentence;
        // the other sections stay empty.
        QTest::newRow("nothing known")
            << "G1" << false
            << QStringList{"", "", "", "No definition is available for this entry.", "", "No word origin is supplied for this entry.", ""}
            << QStringList();
    }
    void entrySections()
    {
        QFETCH(QString, id);
        QFETCH(bool, withConcordanceEntry);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, related);
        StrongsEntryDetailsState details;
        testsupport::ModelTester relatedTester(details.related());
        // The entry is set before the id, so the concordance side is in place when the lexicon
        // lookup ends. An id without an entry passes an empty map.
        if (withConcordanceEntry)
            details.setEntry(testsupport::waitFor(StrongsService::getEntry(id)).value_or(QVariantMap()));
        details.setStrongsId(id);
        QTRY_VERIFY(!details.lexiconLoading());
        // An id that the lexicon does not know is an ordinary result. Only a lexicon that cannot
        // be read counts as a failure.
        QVERIFY(!details.lexiconFailed());
        QCOMPARE(QStringList({details.lemma(), details.transliteration(), details.pronunciation(), details.definition(),
                              details.additionalDefinition(), details.derivation(), details.kjvTranslations()}),
                 sections);
        // The plain list and the model behind the chips are two ways to the same numbers and must
        // agree.
        QCOMPARE(details.relatedIds(), related);
        QCOMPARE(testsupport::column(details.related(), "name"), related);
    }

    void lexiconFailureShowsTheConcordanceEntry()
    {
        // Overwritten before the state is created, so its lookup meets text that is not JSON.
        m_fixture->assets().write(StrongsLexicon::assetName(), "not json");
        StrongsEntryDetailsState details;
        details.setEntry(testsupport::waitFor(StrongsService::getEntry("G25")).value_or(QVariantMap()));
        details.setStrongsId("G25");
        QTRY_VERIFY(details.lexiconFailed());
        QCOMPARE(details.lemma(), QString("ἀγαπάω"));
        QCOMPARE(details.transliteration(), QString("agapáō"));
        QCOMPARE(details.definition(), QString("to love (in a social or moral sense)"));
        // Here the concordance text fills both sections. When the lexicon loads, the G25 row of
        // entrySections expects the additional definition to be empty.
        QCOMPARE(details.additionalDefinition(), QString("to love (in a social or moral sense)"));
        QCOMPARE(details.lexiconFailedText(),
                 QString("The offline dictionary could not load. Showing available concordance data."));
        // The notice does not depend on the lexicon and is shown even though that failed.
        QCOMPARE(details.noticeText(), QString("Dictionary sources (test)\n"));
    }

    void occurrencesPagedByTwenty()
    {
        StrongsEntryDetailsState details;
        testsupport::ModelTester occurrencesTester(details.occurrences());
        details.setStrongsId("g09999"); // the occurrences of the normalised id
        QVERIFY(details.occurrencesLoading());
        QTRY_VERIFY(!details.occurrencesLoading());
        StrongsOccurrenceModel *cards = details.occurrences();
        // The count covers all matches, not the cards shown: 45 verses come as pages of 20, 20 and
        // 5.
        QCOMPARE(details.occurrenceCount(), 45);
        QCOMPARE(details.occurrencesHeading(), QString("Occurrences · 45 matching verses"));
        QCOMPARE(cards->rowCount(), 20);
        QVERIFY(details.hasMore());
        QCOMPARE(details.showMoreLabel(), QString("Show more (25 remaining)"));

        // Created after the first page is in place, so it counts only what showMore inserts.
        QSignalSpy inserted(cards, &QAbstractItemModel::rowsInserted);
        details.showMore();
        QCOMPARE(cards->rowCount(), 40);
        // One insertion for the whole page: the 20 existing cards are neither reset nor inserted
        // one at a time.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(details.showMoreLabel(), QString("Show more (5 remaining)"));
        details.showMore();
        QCOMPARE(cards->rowCount(), 45);
        QVERIFY(!details.hasMore());
        // The key keeps the id as it was set, "g09999", although the search used the normalised
        // one. Row 44 is the last of the 45.
        QCOMPARE(testsupport::value(cards->index(44), "cardKey").toString(), QString("g09999:Exodus:40:45:amh"));
        QCOMPARE(testsupport::value(cards->index(0), "occurrence").toMap().value("text").toString(),
                 QString("A word in verse 1"));

        // Another language keeps the cards shown and builds them anew.
        QSignalSpy reset(cards, &QAbstractItemModel::modelReset);
        details.setLanguage("both");
        // Exactly one reset. The language is part of each card's key, so all 45 cards change
        // together, and the number of cards shown does not fall back to 20.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(cards->rowCount(), 45);
        QVERIFY(cardKeys(cards).first().endsWith(":both"));
        // An unknown language is ignored and the previous one stays.
        details.setLanguage("klingon");
        QCOMPARE(details.language(), QString("both"));

        // Loading again (retry) shows 20 again; the language stays.
        details.load();
        QTRY_VERIFY(!details.occurrencesLoading());
        QCOMPARE(cards->rowCount(), 20);
        QCOMPARE(details.language(), QString("both"));
    }

    void noOccurrences()
    {
        StrongsEntryDetailsState details;
        details.setStrongsId("H1");
        QTRY_VERIFY(!details.occurrencesLoading());
        // No matches is a result, not a failure, and the heading still gives the count as 0.
        QVERIFY(!details.occurrencesFailed());
        QCOMPARE(details.occurrenceCount(), 0);
        QCOMPARE(details.occurrencesHeading(), QString("Occurrences · 0 matching verses"));
        QVERIFY(!details.hasMore());
    }

    void failedOccurrencesAndRetry()
    {
        // Replaces the database that init installed before the state asks for anything, so the
        // first load meets unusable content.
        testsupport::writeFile(Fixture::databasePath(), QByteArray(8192, 'x')); // damaged
        StrongsEntryDetailsState details;
        details.setStrongsId("G25");
        QTRY_VERIFY(!details.occurrencesLoading());
        // A failed load must also end the loading state, otherwise the wait above would run out.
        QVERIFY(details.occurrencesFailed());
        // The damaged file is gone: the retry finds no occurrences, and no failure.
        details.load();
        QTRY_VERIFY(!details.occurrencesLoading());
        QVERIFY(!details.occurrencesFailed());
        QCOMPARE(details.occurrenceCount(), 0);
    }

    void anotherIdLoadsAgainAndDropsTheEarlierLoad()
    {
        StrongsEntryDetailsState details;
        details.setStrongsId("G9999");
        // The second id is set before the first one's answers can be processed, so both loads are
        // under way together.
        details.setStrongsId("G25");
        QTRY_VERIFY(!details.occurrencesLoading() && !details.lexiconLoading());
        // Leaves time for the dropped load to arrive late. If it were accepted, the 45 occurrences
        // of G9999 would replace the 3 of G25.
        QTest::qWait(50);
        QCOMPARE(details.occurrenceCount(), 3);
        QCOMPARE(details.lemma(), QString("ἀγαπάω"));
    }

    void occurrenceCardTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("showsAmharic");
        QTest::addColumn<bool>("showsEnglish");
        QTest::addColumn<QString>("copied");
        const QString amharic = QStringLiteral("በእርሱ የሚያምን ሁሉ የዘላለም ሕይወት እንዲኖረው እንጂ እንዳይጠፋ እግዚአብሔር አንድያ ልጁን "
                                               "እስኪሰጥ ድረስ ዓለሙን እንዲሁ ወዶአልና።");
        const QString english = QStringLiteral("For God so loved the world");
        // The copied text is the label followed by each shown text on its own line. With both
        // languages the English book name is added in brackets and the Amharic text comes first.
        QTest::newRow("amh") << "amh" << "የዮሐንስ ወንጌል 3:16" << true << false << "የዮሐንስ ወንጌል 3:16\n" + amharic;
        QTest::newRow("eng") << "eng" << "John 3:16" << false << true << "John 3:16\n" + english;
        QTest::newRow("both") << "both" << "የዮሐንስ ወንጌል (John) 3:16" << true << true
                              << "የዮሐንስ ወንጌል (John) 3:16\n" + amharic + "\n" + english;
    }
    void occurrenceCardTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(bool, showsAmharic);
        QFETCH(bool, showsEnglish);
        QFETCH(QString, copied);
        MainProvider provider; // AMH selected
        // The provider gets ready in its own time, and the localized label and verse depend on it,
        // so the card receives it only afterwards.
        QVERIFY(QTest::qWaitFor([&] { return provider.isInitialized(); }));
        OccurrenceVerseState card;
        card.setMainProvider(&provider);
        card.setLanguage(language);
        card.setOccurrence(occurrence("John", 3, 16, QString("For God so loved the world")));
        QTRY_VERIFY(card.isLoaded());
        QCOMPARE(card.referenceLabel(), label);
        QCOMPARE(card.showsAmharic(), showsAmharic);
        QCOMPARE(card.showsEnglish(), showsEnglish);
        // The language labels are needed only to tell two texts apart, so a single language has
        // none.
        QCOMPARE(card.showsLabels(), language == "both");
        QCOMPARE(card.copyText(), copied);

        card.copyVerse();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(MessageHost::instance().current().value("text").toString(), QString("ጥቅሱ ተቀድቷል (Verse copied)"));
        QCOMPARE(MessageHost::instance().current().value("durationMs").toInt(), 2000);

        // The recorder is not passed to the card, so it has to exist before shareVerse is called.
        testsupport::RecordingShareService share;
        card.shareVerse();
        QCOMPARE(share.sharedTexts, QStringList({copied}));
    }

    void occurrenceCardWithoutTexts()
    {
        OccurrenceVerseState card; // no provider: English book names, built-in Amharic text
        card.setLanguage("eng");
        card.setOccurrence(occurrence("Jude", 1, 1)); // no text given, none anywhere
        QTRY_VERIFY(card.isLoaded());
        // The replacement sentence is for display only; copying leaves it out.
        QCOMPARE(card.englishBlock(), QString("Verse text unavailable."));
        QCOMPARE(card.copyText(), QString("Jude 1:1")); // the label alone
        card.setLanguage("amh");
        // A change of language makes the card load again, so each switch is followed by another
        // wait.
        QTRY_VERIFY(card.isLoaded());
        QCOMPARE(card.amharicBlock(), QString("የአማርኛ ጥቅስ አልተገኘም።"));
        card.setLanguage("both");
        QTRY_VERIFY(card.isLoaded());
        // With both languages chosen and neither text found, neither block is shown.
        QVERIFY(!card.showsAmharic());
        QVERIFY(!card.showsEnglish());
    }

    void occurrenceCardLoadsTheKjvTextWhenNotGiven()
    {
        OccurrenceVerseState card;
        card.setLanguage("eng");
        card.setOccurrence(occurrence("Genesis", 1, 1));
        QTRY_VERIFY(card.isLoaded());
        // The two spaces after "created" belong to the expected text; tidying them here would
        // break the comparison.
        QCOMPARE(card.englishBlock(), QString("In the beginning God created  the heaven and the earth."));
    }

    void openingTheVerse()
    {
        MainProvider provider;
        QVERIFY(QTest::qWaitFor([&] { return provider.isInitialized(); }));
        OccurrenceVerseState card;
        card.setMainProvider(&provider);
        card.setOccurrence(occurrence("John", 3, 16, QString("For God so loved the world")));
        QSignalSpy navigate(&card, &OccurrenceVerseState::navigateRequested);
        QSignalSpy open(&card, &OccurrenceVerseState::openInReaderRequested);

        // The property tells the card that someone handles navigation. It then emits only the
        // reference and does not ask to open the reader.
        card.setProperty("hasNavigateCallback", true);
        card.navigateTo();
        QCOMPARE(navigate.size(), 1);
        // The reference uses the English book name and dots, whatever language the card shows.
        QCOMPARE(navigate.at(0).at(0).toString(), QString("John.3.16"));
        QCOMPARE(open.size(), 0);

        card.setProperty("hasNavigateCallback", false);
        card.navigateTo(); // the loaded verse of the selected version
        QCOMPARE(open.size(), 1);
        const Verse loaded = open.at(0).at(0).value<Verse>();
        QCOMPARE(loaded.book(), QString("የዮሐንስ ወንጌል"));
        // The text comes from the loaded version, not from the English text given with the
        // occurrence.
        QVERIFY(loaded.text().startsWith("በእርሱ"));

        // No events are processed between this call and navigateTo, so the new verse cannot have
        // loaded yet.
        card.setOccurrence(occurrence("Jude", 1, 1));
        card.navigateTo(); // not loaded: a new verse of the localized book
        const Verse fresh = open.at(1).at(0).value<Verse>();
        QCOMPARE(fresh.book(), QString("የይሁዳ መልእክት"));
        QCOMPARE(fresh.chapter(), 1);
        // The verse carries only its place; its text is left empty and the earlier John text must
        // not slip in.
        QCOMPARE(fresh.text(), QString());
    }
};

VELTRANE_TEST_MAIN(TestStrongsViews)
#include "tst_strongsviews.moc"
