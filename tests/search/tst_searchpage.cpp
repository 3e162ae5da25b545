// The search page's state without a window: every match mode on Amharic and English verses, letter
// folding, the testament and current-book chips, passages within the filters, the history and the
// stored mode (kept across a restart), the typing pause and a newer query stopping a running search.

#include "SearchFixture.h"
#include "pages/search/SearchPageState.h"
#include "platform/Folders.h"
#include "platform/UserNotices.h"
#include "services/UserDataStore.h"

#include <QSemaphore>
#include <QSignalSpy>

using searchtest::Fixture;

namespace {
// Runs the field's text as a submitted search and waits for it.
void search(SearchPageState &state, const QString &text, bool saveHistory = false)
{
    // The state's search() takes no text and works on what the field holds, so the text has to be
    // entered first. The wait afterwards lets a test read the results on its next line.
    state.onQueryChanged(text);
    testsupport::waitFor(state.search(saveHistory));
}

// The references are read through the model's role, as a view would read them, and in row order,
// so comparing the list also checks how the results are sorted.
QStringList references(const SearchPageState &state)
{
    QStringList list;
    for (int row = 0; row < state.results()->count(); ++row)
        list << testsupport::value(state.results()->index(row), "reference").toString();
    return list;
}

QString highlighted(const SearchPageState &state, int row)
{
    return testsupport::value(state.results()->index(row), "highlightedText").toString();
}

// Restarts the preference store from its file, as a new run of the program would.
void restartStore()
{
    // The flush writes pending changes to the file before the instance is dropped; without it the
    // next instance could read older values.
    PreferenceStore::instance().flush();
    PreferenceStore::resetInstanceForTests();
}
} // namespace

// The tests act on the state object as the page would: they enter text, tap chips and set modes
// through its methods, then read its models, texts and signals. The provider supplies the version
// to search and the current verse.
class TestSearchPage : public QObject
{
    Q_OBJECT

private slots:
    void matchModes_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("matches");

        // The last column counts occurrences and not verses, so here two verses hold three
        // matches.
        QTest::newRow("English phrase") << "KJV" << int(SearchPageState::Phrase) << false << "the world"
                                        << QStringList{"John 3:16", "John 3:17"} << 3;
        QTest::newRow("English phrase inside words") << "KJV" << int(SearchPageState::Phrase) << false << "love"
                                                     << QStringList{"John 3:16", "1 Corinthians 13:4", "1 Corinthians 13:8"} << 4;
        // Compared with the phrase row above, John 3:16 is gone and the count falls from 4 to 3:
        // its one match lies inside a longer word.
        QTest::newRow("English exact word") << "KJV" << int(SearchPageState::ExactWord) << false << "love"
                                            << QStringList{"1 Corinthians 13:4", "1 Corinthians 13:8"} << 3;
        // Each word must be in the verse, and every occurrence of each is counted: 2 for god and 3
        // for world make 5.
        QTest::newRow("English all words") << "KJV" << int(SearchPageState::AllWords) << false << "god world"
                                           << QStringList{"John 3:16", "John 3:17"} << 5;
        // One of the words is enough. The results keep the order of the books, Psalms before John,
        // although the query names the words the other way round.
        QTest::newRow("English any word") << "KJV" << int(SearchPageState::AnyWord) << false << "wept shepherd"
                                          << QStringList{"Psalms 23:1", "John 11:35"} << 2;
        QTest::newRow("Amharic phrase, folded: ሐ finds ሀ")
            << "AMH" << int(SearchPageState::Phrase) << true << "ሐሴት" << QStringList{"መዝሙረ ዳዊት 23:2"} << 1;
        // The same query as in the row before, so the empty result comes from the folding setting
        // alone.
        QTest::newRow("Amharic phrase, not folded") << "AMH" << int(SearchPageState::Phrase) << false << "ሐሴት"
                                                    << QStringList{} << 0;
        QTest::newRow("Amharic exact word, folded: ዓ is አ")
            << "AMH" << int(SearchPageState::ExactWord) << true << "አለም" << QStringList{"የዮሐንስ ወንጌል 3:17"} << 1;
        // The verse has ፍቅር twice and ይታገሣል once, the latter found only because ሣ and ሳ are folded
        // together, which makes 3.
        QTest::newRow("Amharic all words") << "AMH" << int(SearchPageState::AllWords) << true << "ፍቅር ይታገሳል"
                                           << QStringList{"1ኛ ወደ ቆሮንቶስ ሰዎች 13:4"} << 3;
        QTest::newRow("Amharic any word") << "AMH" << int(SearchPageState::AnyWord) << false << "እረኛዬ ብርሃን"
                                          << QStringList{"ኦሪት ዘፍጥረት 1:3", "መዝሙረ ዳዊት 23:1"} << 3;
    }

    // Each row runs one query on a fresh state and checks the verses and the count together, as a
    // wrong count can hide behind a right list.
    void matchModes()
    {
        QFETCH(QString, version);
        QFETCH(int, mode);
        QFETCH(bool, fold);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(int, matches);
        Fixture fixture;
        const auto provider = Fixture::provider(version);
        // Folding is a setting of the provider and not of the page's state, so it is put right
        // here, before the state gets the provider.
        if (provider->enableFuzzySearch() != fold)
            provider->setFuzzySearchEnabled(fold);
        SearchPageState state;
        state.setProvider(provider.get());
        state.setSearchMode(mode);
        search(state, query);
        QCOMPARE(references(state), found);
        QCOMPARE(state.totalMatches(), matches);
        // None of these queries is a reference, so they must be answered by the word search and
        // not as a passage.
        QCOMPARE(state.isPassageResult(), false);
        QCOMPARE(state.isSearching(), false);
        QCOMPARE(state.currentQuery(), query);
    }

    void highlightsLieOnTheOriginalText()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("AMH"));
        SearchPageState state;
        state.setProvider(provider.get());
        state.results()->setHighlightColor(QColor(0, 0, 255));
        search(state, QStringLiteral("ይታገሳል"));
        QCOMPARE(state.results()->count(), 1);
        // The query has ሳ but the span holds the verse's ሣ, and the ፥ after the word stays outside
        // it. The colour is the one given to the model, with blue written as #0000ff.
        QVERIFY2(highlighted(state, 0).contains(QStringLiteral("color:#0000ff\">ይታገሣል</span>፥")), qPrintable(highlighted(state, 0)));

        const auto english = Fixture::provider(QStringLiteral("KJV"));
        // The same state goes on with another version, so the results after this must come from
        // the new provider's verses only.
        state.setProvider(english.get());
        search(state, QStringLiteral("light and"));
        QCOMPARE(references(state), QStringList{QStringLiteral("Genesis 1:3")});
        QVERIFY(highlighted(state, 0).contains(QStringLiteral(">light: and</span>")));
        QCOMPARE(state.scopeText(), QStringLiteral("\"light and\" — 1 verses, 1 matches in Old Testament and New Testament"));
    }

    void filters_data()
    {
        QTest::addColumn<QList<int>>("chips"); // FilterAction values, tapped in order
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<bool>("oldTestament");
        QTest::addColumn<bool>("newTestament");
        QTest::addColumn<bool>("currentBook");
        QTest::addColumn<QString>("scope");

        using S = SearchPageState;
        // Both testaments are on at the start and a tap switches one off, so a tap on the New
        // Testament leaves the Old one.
        QTest::newRow("Old Testament only") << QList<int>{S::NewTestament} << "god"
                                            << QStringList{"Genesis 1:1", "Genesis 1:3"} << true << false << false
                                            << "\"god\" — 2 verses, 2 matches in Old Testament";
        QTest::newRow("New Testament only") << QList<int>{S::OldTestament} << "god"
                                            << QStringList{"John 3:16", "John 3:17"} << false << true << false
                                            << "\"god\" — 2 verses, 2 matches in New Testament";
        // Switching off the last testament would leave nothing to search, so the state turns both
        // on again instead.
        QTest::newRow("both off: both on again") << QList<int>{S::OldTestament, S::NewTestament} << "god"
                                                 << QStringList{"Genesis 1:1", "Genesis 1:3", "John 3:16", "John 3:17"}
                                                 << true << true << false
                                                 << "\"god\" — 4 verses, 4 matches in Old Testament and New Testament";
        // The current book replaces the testaments: both of their flags go off. In the next row a
        // tap on a testament ends the book filter and selects that testament alone.
        QTest::newRow("current book") << QList<int>{S::CurrentBook} << "god" << QStringList{"Genesis 1:1", "Genesis 1:3"}
                                      << false << false << true << "\"god\" — 2 verses, 2 matches in Genesis";
        QTest::newRow("a testament after the current book") << QList<int>{S::CurrentBook, S::NewTestament} << "god"
                                                            << QStringList{"John 3:16", "John 3:17"} << false << true
                                                            << false << "\"god\" — 2 verses, 2 matches in New Testament";
        // The reference is recognised but lies outside the chosen testament, so it finds nothing
        // and does not widen the filter. For a passage the scope text gives verses without a match
        // count.
        QTest::newRow("a passage within the filters") << QList<int>{S::NewTestament} << "John 3:16" << QStringList{}
                                                      << true << false << false
                                                      << "\"John 3:16\" — 0 verses in Old Testament";
        QTest::newRow("a passage") << QList<int>{} << "1 Cor 13:4–7"
                                   << QStringList{"1 Corinthians 13:4", "1 Corinthians 13:5", "1 Corinthians 13:6",
                                                  "1 Corinthians 13:7"}
                                   << true << true << false
                                   << "\"1 Cor 13:4–7\" — 4 verses in Old Testament and New Testament";
    }

    void filters()
    {
        QFETCH(QList<int>, chips);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QFETCH(bool, oldTestament);
        QFETCH(bool, newTestament);
        QFETCH(bool, currentBook);
        QFETCH(QString, scope);
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        // The current-book rows expect Genesis, so this makes sure that the provider really starts
        // there.
        QCOMPARE(provider->currentVerse()->book(), QStringLiteral("Genesis"));
        SearchPageState state;
        testsupport::ModelTester resultsTester(state.results());
        state.setProvider(provider.get());
        for (const int chip : chips)
            state.selectFilter(chip); // with an empty field: no search
        // Still 0 after the taps: a chip changes the filters, but with an empty field there is
        // nothing to search for and no request is numbered.
        QCOMPARE(state.searchRequestId(), 0);
        search(state, query);
        QCOMPARE(references(state), found);
        QCOMPARE(state.includeOldTestament(), oldTestament);
        QCOMPARE(state.includeNewTestament(), newTestament);
        QCOMPARE(state.currentBookOnly(), currentBook);
        QCOMPARE(state.scopeText(), scope);
        // A passage is found by its reference, so no words are marked in its text. The row without
        // results is left out, as there is no row 0 to read.
        if (state.isPassageResult() && !found.isEmpty())
            QVERIFY(!highlighted(state, 0).contains(QStringLiteral("font-weight")));
    }

    // With no current verse the name shown falls back to ኦሪት ዘፍጥረት, while a search limited to the
    // current book comes back empty.
    void currentBookWithoutACurrentVerse()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("AMH"));
        provider->setCurrentVerse(std::nullopt);
        SearchPageState state;
        state.setProvider(provider.get());
        QCOMPARE(state.currentBookName(), QStringLiteral("ኦሪት ዘፍጥረት"));
        QVERIFY(state.isAmharic());
        state.selectFilter(SearchPageState::CurrentBook);
        search(state, QStringLiteral("እግዚአብሔር"));
        QCOMPARE(state.results()->count(), 0);
        // The empty title follows the language of the version, here Amharic, and not that of the
        // query.
        QCOMPARE(state.emptyTitle(), QStringLiteral("\"እግዚአብሔር\" የሚለው ቃል ምንም አልተገኘም"));
    }

    // A chip tapped while the field holds a query must repeat the search by itself. The query
    // spells ሐ where the verse has ሀ, so one result turns into none when folding goes off.
    void foldingChipStoresTheSettingAndSearchesAgain()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("AMH"));
        QVERIFY(provider->enableFuzzySearch());
        SearchPageState state;
        state.setProvider(provider.get());
        search(state, QStringLiteral("ሐሴት"));
        QCOMPARE(state.results()->count(), 1);
        // Attached after the first search has ended, so the signal waited for can only come from
        // the tap.
        QSignalSpy finished(&state, &SearchPageState::searchFinished);
        state.selectFilter(SearchPageState::Fuzzy);
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }));
        // The change has to reach both the provider, which the next search uses, and the stored
        // preference, which outlives the run.
        QCOMPARE(provider->enableFuzzySearch(), false);
        QCOMPARE(PreferenceStore::instance().getBool(QStringLiteral("enableFuzzySearch")), false);
        QCOMPARE(state.results()->count(), 0);
    }

    // Follows one list through its rules: at most ten entries, newest first, no duplicates, kept
    // across a restart. The states live in inner blocks so that each is gone before the store is
    // restarted.
    void history()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        {
            SearchPageState state;
            state.setProvider(provider.get());
            // Eleven saved searches against a limit of ten: word11 comes first and word1 is the
            // one that falls out.
            for (int i = 1; i <= 11; ++i)
                search(state, QStringLiteral("word%1").arg(i), true);
            QCOMPARE(state.history()->count(), 10);
            QCOMPARE(state.history()->entries().first(), QStringLiteral("word11"));
            QCOMPARE(state.history()->entries().last(), QStringLiteral("word2")); // the oldest dropped
            // The blanks are trimmed, so this is the word5 already in the list. It moves to the
            // front instead of being added, and the count stays at 10.
            search(state, QStringLiteral("  word5 "), true);
            QCOMPARE(state.history()->entries().first(), QStringLiteral("word5"));
            QCOMPARE(state.history()->count(), 10);
            search(state, QStringLiteral("typed only")); // typing saves nothing...
            QCOMPARE(state.history()->entries().first(), QStringLiteral("word5"));
            search(state, QStringLiteral("god"));
            QSignalSpy opened(&state, &SearchPageState::openVerse);
            // Opening a result saves the query behind it. The list is full, so adding god drops
            // word2, and removing word11 below leaves nine entries.
            state.openResult(0); // ...opening a result does
            QCOMPARE(state.history()->entries().first(), QStringLiteral("god"));
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first(), (QVariantList{QStringLiteral("Genesis"), 1, 1}));
            state.removeFromSearchHistory(QStringLiteral("word11"));
            QVERIFY(!state.history()->entries().contains(QStringLiteral("word11")));
        }
        restartStore();
        {
            SearchPageState state;
            // Nine again, read from the file: the ten kept entries less the one removed before the
            // restart.
            QCOMPARE(state.history()->count(), 9);
            QCOMPARE(state.history()->entries().first(), QStringLiteral("god"));
            state.clearAllSearchHistory();
            // Clearing removes the key itself and does not store an empty list.
            QVERIFY(!PreferenceStore::instance().contains(SearchPageState::historyKey));
        }
        restartStore();
        SearchPageState state;
        QCOMPARE(state.history()->count(), 0);
    }

    // A stored history of another type (a sync, a backup, an older program) is not lost: it is kept
    // aside before the first save, and the user is told, as with the other records.
    void historyOfAnotherTypeIsKeptAside()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        // Plain text is put where a list of strings is expected, which the state cannot read as a
        // history.
        PreferenceStore::instance().setString(SearchPageState::historyKey, QStringLiteral("love, light"));
        UserNotices::resetForTests();
        SearchPageState state;
        state.setProvider(provider.get());
        QCOMPARE(state.history()->count(), 0);
        // Merely creating the state shows an empty history but must not touch the stored value;
        // only a save may replace it.
        QCOMPARE(PreferenceStore::instance().getString(SearchPageState::historyKey), QStringLiteral("love, light"));
        // The first save is the critical step: the old value goes to a file of its own and the key
        // then gets a proper list. The checks below look at the new list, the file and the notice.
        search(state, QStringLiteral("god"), true);
        QCOMPARE(PreferenceStore::instance().getStringList(SearchPageState::historyKey), QStringList{QStringLiteral("god")});
        const QDir keptAside(QDir(Folders::appSupport()).filePath(UserDataStore::keptAsideFolderName()));
        const QStringList files = keptAside.entryList({QStringLiteral("search_history-*")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(testsupport::readFile(keptAside.filePath(files.first())).contains("love, light"));
        QCOMPARE(UserNotices::postedForTests().first().key, QStringLiteral("storage_user_data_unreadable"));
        // The notices are shared by all tests in this program, so they are emptied again for the
        // next one.
        UserNotices::resetForTests();
    }

    void historyEntryIsSearchedAndMovesFirst()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        SearchPageState state;
        testsupport::ModelTester historyTester(state.history());
        testsupport::ModelTester resultsTester(state.results());
        state.setProvider(provider.get());
        // Saved in this order, the list starts as light, wept. Searching wept from the history
        // turns it round, which the check on the entries below relies on.
        search(state, QStringLiteral("wept"), true);
        search(state, QStringLiteral("light"), true);
        // The history is shown only while the field is empty, so the text of the last search has
        // to go first.
        state.clear();
        QVERIFY(state.showHistory());
        QSignalSpy finished(&state, &SearchPageState::searchFinished);
        // One call fills the field, runs the search and moves the entry to the front, without a
        // submit.
        state.searchHistoryEntry(QStringLiteral("wept"));
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }));
        QCOMPARE(state.queryText(), QStringLiteral("wept"));
        QCOMPARE(references(state), QStringList{QStringLiteral("John 11:35")});
        QCOMPARE(state.history()->entries(), (QStringList{QStringLiteral("wept"), QStringLiteral("light")}));
        QVERIFY(!state.showHistory());
    }

    void storedMode()
    {
        Fixture fixture;
        {
            SearchPageState state;
            QCOMPARE(state.matchMode(), SearchMatchMode::phrase);
            // The mode is saved as soon as it is chosen, so it is kept even if no search follows.
            state.setSearchMode(SearchPageState::AllWords); // with an empty field: stored, no search
            QCOMPARE(state.searchRequestId(), 0);
        }
        restartStore();
        // The mode is stored by name and not by number, so renaming a mode would make stored
        // values unknown.
        QCOMPARE(PreferenceStore::instance().getString(SearchPageState::matchModeKey), QStringLiteral("allWords"));
        {
            SearchPageState state;
            QCOMPARE(state.matchMode(), SearchMatchMode::allWords);
        }
        // A name that is no known mode falls back to phrase, the same as when nothing is stored.
        PreferenceStore::instance().setString(SearchPageState::matchModeKey, QStringLiteral("fuzzy"));
        SearchPageState state;
        QCOMPARE(state.matchMode(), SearchMatchMode::phrase);
    }

    // Two changes inside one pause must lead to a single search, for the later text: the second
    // change restarts the wait begun by the first.
    void typingWithinThePauseSearchesOnce()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        SearchPageState state;
        state.setProvider(provider.get());
        QSignalSpy started(&state, &SearchPageState::searchStarted);
        QSignalSpy finished(&state, &SearchPageState::searchFinished);
        state.onQueryChanged(QStringLiteral("lov"));
        state.onQueryChanged(QStringLiteral("love"));
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }));
        QCOMPARE(started.size(), 1);
        // The second argument of searchStarted is the query, which shows that the half-typed "lov"
        // was not searched.
        QCOMPARE(started.first().at(1).toString(), QStringLiteral("love"));
        QCOMPARE(state.results()->count(), 3);
        QCOMPARE(state.history()->count(), 0); // typing does not save

        state.onQueryChanged(QStringLiteral("   ")); // only blanks: cleared at once, nothing searched
        QCOMPARE(state.results()->count(), 0);
        QCOMPARE(state.currentQuery(), QString());
        QCOMPARE(state.emptyTitle(), QStringLiteral("Enter a search term"));
        // Waits three times the typing pause, since a search wrongly left pending would start only
        // after the pause has run out.
        QTest::qWait(3 * SearchPageState::debounceMs);
        QCOMPARE(started.size(), 1);
    }

    void newerQueryStopsTheRunningSearch()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        SearchPageState state;
        state.setProvider(provider.get());
        QSignalSpy finished(&state, &SearchPageState::searchFinished);
        // Hold the search worker, so that the first search is still pending when the second starts.
        QSemaphore hold;
        state.searchPool()->start([&hold] { hold.acquire(); });
        state.onQueryChanged(QStringLiteral("god"));
        // submit() returns at once, unlike the search helper of these tests, so the second query
        // can be entered while the first is still waiting behind the held worker.
        state.submit();
        const int first = state.searchRequestId();
        state.onQueryChanged(QStringLiteral("wept"));
        state.submit();
        hold.release();
        // Both searches must report their end, the stopped one included, or a caller waiting for
        // the signal would hang.
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }));
        // The signal carries the request's number and whether its results were shown. The stopped
        // request reports false, and the newer one, numbered one higher, reports true.
        QCOMPARE(finished.at(0), (QVariantList{first, false}));
        QCOMPARE(finished.at(1), (QVariantList{first + 1, true}));
        QCOMPARE(references(state), QStringList{QStringLiteral("John 11:35")});
        // Both queries were submitted, but only the one that completed is in the history.
        QCOMPARE(state.history()->entries(), QStringList{QStringLiteral("wept")});

        // A clearing drops a search still running.
        state.searchPool()->start([&hold] { hold.acquire(); });
        // The semaphore is back at zero, as the first holder took its one release, so the new
        // holder blocks the worker again and this search is still waiting when clear() is called.
        state.onQueryChanged(QStringLiteral("god"));
        state.submit();
        state.clear();
        hold.release();
        QVERIFY(QTest::qWaitFor([&] { return finished.size() == 3; }));
        QCOMPARE(finished.at(2).at(1).toBool(), false);
        QCOMPARE(state.results()->count(), 0);
    }

    // A search that fails stops its progress, drops the results of the one before and says so in the
    // empty state; the next search is shown as usual.
    void failedSearchSaysSo()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        SearchPageState state;
        state.setProvider(provider.get());
        // Gives the state three results first, so that the failure has something old to drop.
        search(state, QStringLiteral("love"));
        QCOMPARE(state.results()->count(), 3);

        QSignalSpy finished(&state, &SearchPageState::searchFinished);
        state.failNextSearchForTests();
        // The helper waits for this search as for any other, so a failed one must also come to an
        // end and not leave the caller waiting.
        search(state, QStringLiteral("god"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QVERIFY(!state.isSearching());
        QCOMPARE(state.results()->count(), 0);
        QCOMPARE(state.totalMatches(), 0);
        // The text differs from the one for a search without hits, checked at the end of this
        // test, so a failure is not mistaken for "nothing found".
        QCOMPARE(state.emptyTitle(), QStringLiteral("The search could not be completed. Please try again."));

        search(state, QStringLiteral("wept"));
        QCOMPARE(references(state), QStringList{QStringLiteral("John 11:35")});
        search(state, QStringLiteral("nowhere to be found"));
        QCOMPARE(state.emptyTitle(), QStringLiteral("No results found for \"nowhere to be found\""));
    }

    void copyAndLanguage()
    {
        Fixture fixture;
        const auto provider = Fixture::provider(QStringLiteral("AMH"));
        SearchPageState state;
        state.setProvider(provider.get());
        search(state, QStringLiteral("ፍቅር"));
        // The copy holds the verse as written, without highlight markup, then a line break and the
        // reference in the version's own book name.
        QCOMPARE(state.copyResult(0), QStringLiteral("ፍቅር ይታገሣል፥ ቸርነትንም ያደርጋል፤ ፍቅር አይቀናም።\n1ኛ ወደ ቆሮንቶስ ሰዎች 13:4"));
        // In an Amharic version the scope text is Amharic as well: one verse, with ፍቅር in it
        // twice.
        QCOMPARE(state.scopeText(), QStringLiteral("\"ፍቅር\" — 1 ጥቅሶች፣ 2 ተዛማጅ ውጤቶች በብሉይ ኪዳን እና አዲስ ኪዳን"));

        // Without a manifest entry for anything: English.
        MainProvider bare(MainProvider::InitialLoad::Skip);
        // The language falls back to English both for a provider that has no entry to ask and for
        // no provider at all, so a null pointer is a valid argument here.
        QCOMPARE(SearchPageState::versionLanguage(&bare), QStringLiteral("en"));
        QCOMPARE(SearchPageState::versionLanguage(nullptr), QStringLiteral("en"));
    }
};

VELTRANE_TEST_MAIN(TestSearchPage)
#include "tst_searchpage.moc"
