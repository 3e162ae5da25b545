// Topics: the asset's format and its failures, one shared load that forgets a failure (Retry reads
// again), the search over names and tags in every language, the kind, letter and language filters,
// and the passages cut out of the English and the Amharic text.

#include "SearchFixture.h"
#include "pages/topics/TopicPassagesState.h"
#include "pages/topics/TopicsPageState.h"
#include "platform/AppError.h"
#include "services/TopicService.h"

#include <QSignalSpy>

using searchtest::Fixture;

namespace {
// The tests rely on what this file holds and in which order: Love, Creation, Compassion of Jesus,
// Abel. Topic indexes such as 0, 1 and 2 below are places in that order, so adding or moving a
// topic changes their expected values.
QByteArray topicsFixture()
{
    return testsupport::readFile(testsupport::testDataPath("search/topics.json"));
}

// Names are read through the model's role in row order, so a comparison checks the sorting as well
// as the filtering.
QStringList shownNames(const TopicsPageState &state)
{
    QStringList names;
    for (int row = 0; row < state.topics()->count(); ++row)
        names << testsupport::value(state.topics()->index(row), "name").toString();
    return names;
}

// The task starts running at the call and goes on after the caller drops it, writing through the
// pointer when the load ends. The target must therefore outlive the load.
QCoro::Task<> loadInto(TopicList *out)
{
    *out = co_await TopicService::load();
}

// True means only that loading has ended, well or badly; callers check loadFailed() themselves. A
// load that never ends gives false once the wait times out.
bool waitLoaded(const TopicsPageState &state)
{
    return QTest::qWaitFor([&] { return !state.isLoading(); });
}

QVariant passageData(const TopicPassagesState &state, int row, const QByteArray &role)
{
    return testsupport::value(state.passages()->index(row), role);
}
} // namespace

class TestTopics : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The loaded topics are shared by the whole
    // process, so without this a test would get the list of an earlier one instead of reading the
    // asset it has just written.
    void init() { TopicService::resetForTests(); }

    void badTopicsFailTheWholeLoad_data()
    {
        QTest::addColumn<QByteArray>("json");
        // This reference and the label below are valid, so a row that swaps in one bad piece fails
        // because of that piece.
        const QByteArray reference = R"({"bookIndex": 0, "chapter": 1, "verse": 1, "endChapter": 1, "endVerse": 1})";
        const QByteArray label = R"({"en": {"name": "A", "tags": [], "alphabet_category": "A"}})";
        // The id is spliced in as raw JSON, which lets a row pass a fraction or a quoted string
        // where an integer belongs.
        const auto topic = [&](const QByteArray &id, const QByteArray &labels, const QByteArray &references) {
            return "[{\"id\": " + id + ", \"type\": 1, \"labels\": " + labels + ", \"references\": " + references + "}]";
        };
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("not an array") << QByteArray(R"({"id": 1})");
        QTest::newRow("real id") << topic("1.5", label, "[" + reference + "]");
        QTest::newRow("text id") << topic("\"1\"", label, "[" + reference + "]");
        QTest::newRow("labels not an object") << topic("1", "[]", "[" + reference + "]");
        QTest::newRow("label without a name") << topic("1", R"({"en": {"tags": [], "alphabet_category": "A"}})", "[]");
        QTest::newRow("references not an array") << topic("1", label, reference);
        QTest::newRow("reference field not an integer")
            << topic("1", label, R"([{"bookIndex": 0, "chapter": "1", "verse": 1, "endChapter": 1, "endVerse": 1}])");
        // Book indexes count from 0, so the 66 books are 0 to 65 and 66 is the first one outside.
        // Unlike a chapter outside its book, which only drops the reference, this fails the load.
        QTest::newRow("book index outside the 66")
            << topic("1", label, R"([{"bookIndex": 66, "chapter": 1, "verse": 1, "endChapter": 1, "endVerse": 1}])");
    }

    void badTopicsFailTheWholeLoad()
    {
        QFETCH(QByteArray, json);
        // One bad topic must throw, not give back a shorter list.
        QVERIFY_THROWS_EXCEPTION(AppError, parseBibleTopics(json));
    }

    // These references are well formed, but their numbers do not fit the book. Such a reference is
    // dropped alone, while its topic and the other references stay.
    void referencesOutsideTheirBookAreLeftOut_data()
    {
        QTest::addColumn<QList<int>>("reference"); // Genesis: chapter, verse, end chapter, end verse
        QTest::addColumn<bool>("kept");
        // Genesis has 50 chapters, so this row is the last end chapter allowed and 51 below is the
        // first one refused.
        QTest::newRow("the whole book") << QList<int>{1, 1, 50, 26} << true;
        QTest::newRow("chapter 0") << QList<int>{0, 1, 1, 1} << false;
        QTest::newRow("last chapter past the book") << QList<int>{1, 1, 51, 1} << false;
        // A range check that adds to the chapter would overflow at this value and might let it
        // through.
        QTest::newRow("last chapter the largest integer") << QList<int>{1, 1, INT_MAX, 1} << false;
        QTest::newRow("ends before it starts") << QList<int>{3, 1, 2, 1} << false;
        QTest::newRow("verse 0") << QList<int>{1, 0, 1, 1} << false;
        QTest::newRow("end verse 0") << QList<int>{1, 1, 1, 0} << false;
    }

    void referencesOutsideTheirBookAreLeftOut()
    {
        QFETCH(QList<int>, reference);
        QFETCH(bool, kept);
        // The second reference, John 3:16, is valid in every row. It shows that dropping the first
        // one takes nothing else with it.
        const QString json = QStringLiteral(R"([{"id": 1, "type": 1, "labels": {"en": {"name": "A", "tags": [], "alphabet_category": "A"}},
            "references": [{"bookIndex": 0, "chapter": %1, "verse": %2, "endChapter": %3, "endVerse": %4},
                           {"bookIndex": 42, "chapter": 3, "verse": 16, "endChapter": 3, "endVerse": 16}]}])")
                                 .arg(reference[0]).arg(reference[1]).arg(reference[2]).arg(reference[3]);
        const QList<BibleTopic> topics = parseBibleTopics(json.toUtf8());
        QCOMPARE(topics.size(), 1);
        // John 3:16 is expected in any case; a kept Genesis reference goes before it because
        // references stay in file order.
        QList<TopicReference> expected{TopicReference{42, 3, 16, 3, 16}};
        if (kept)
            expected.prepend(TopicReference{0, reference[0], reference[1], reference[2], reference[3]});
        QCOMPARE(topics.first().references, expected);
    }

    void parsesLabelsInOrder()
    {
        const QList<BibleTopic> topics = parseBibleTopics(topicsFixture());
        QCOMPARE(topics.size(), 4);
        const BibleTopic &love = topics.first();
        // Labels stay in the order of the file: "am" sorts before "en", so a parser that walked
        // the keys alphabetically would put the Amharic label first.
        QCOMPARE(love.labels.first().first, QStringLiteral("en"));
        QCOMPARE(love.name(QStringLiteral("am")), QStringLiteral("ፍቅር"));
        QCOMPARE(love.name(QStringLiteral("om")), QStringLiteral("Love")); // no Oromo label: the English one
        // The extra parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(love.references.at(1), (TopicReference{45, 13, 4, 13, 7}));
        QCOMPARE(love.references.at(1).display(QStringLiteral("en")), QStringLiteral("1 Corinthians 13:4-7"));
        // The end chapter is written only when it differs from the first: 13:4-7 within one
        // chapter, 3:16-4:2 across two. A single verse such as 1:1 shows no end at all.
        QCOMPARE((TopicReference{42, 3, 16, 4, 2}).display(QStringLiteral("en")), QStringLiteral("John 3:16-4:2"));
        QCOMPARE((TopicReference{0, 1, 1, 1, 1}).display(QStringLiteral("am")), QStringLiteral("ኦሪት ዘፍጥረት 1:1"));
    }

    void searchOverNamesAndTags_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found"); // English names, in file order
        QTest::newRow("empty") << "" << QStringList{"Love", "Creation", "Compassion of Jesus", "Abel"};
        QTest::newRow("a name, any case") << "LOVE" << QStringList{"Love"};
        QTest::newRow("a tag") << "light" << QStringList{"Creation"};
        // Each word is looked for on its own, so one may match an English tag and the other the
        // Amharic name of the same topic.
        QTest::newRow("words in two languages") << "charity ፍቅር" << QStringList{"Love"};
        // "jesus" fits Compassion of Jesus and "light" fits Creation, but no single topic has
        // both.
        QTest::newRow("both words must occur") << "jesus light" << QStringList{};
        QTest::newRow("ሐ finds ሀ") << "ሐሴት" << QStringList{"Creation"};
        QTest::newRow("inside a word") << "compass" << QStringList{"Compassion of Jesus"};
    }

    void searchOverNamesAndTags()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QStringList names;
        for (const BibleTopic &topic : parseBibleTopics(topicsFixture()))
            if (topic.matches(query))
                names << topic.name(QStringLiteral("en"));
        QCOMPARE(names, found);
    }

    void brokenAssetThenRetry()
    {
        Fixture fixture;
        // The page starts loading when it is built, so the asset has to be in place before that.
        fixture.assets().write(TopicService::assetName, "not JSON");
        TopicsPageState state;
        QVERIFY(waitLoaded(state));
        QVERIFY(state.loadFailed());
        QCOMPARE(state.topics()->count(), 0);

        // The retry shows the loading state again (the read may end before retry() returns, so it
        // is watched as it passes).
        fixture.assets().write(TopicService::assetName, topicsFixture());
        bool showedLoading = false;
        // The flag is only ever added to, so the later signal that loading has ended does not wipe
        // out what was seen.
        connect(&state, &TopicsPageState::changed, this, [&] { showedLoading |= state.isLoading(); });
        state.retry();
        QVERIFY(showedLoading);
        QVERIFY(waitLoaded(state));
        QVERIFY(!state.loadFailed());
        QCOMPARE(state.topics()->count(), 4);

        // Loaded once per process: a later page does not read the asset again.
        fixture.assets().write(TopicService::assetName, "not JSON");
        // The asset is broken again by now, so four topics can only come from the list already in
        // memory.
        TopicsPageState later;
        QVERIFY(waitLoaded(later));
        QCOMPARE(later.topics()->count(), 4);
    }

    void callersShareOneLoad()
    {
        Fixture fixture;
        fixture.assets().write(TopicService::assetName, topicsFixture());
        TopicList first;
        TopicList second;
        loadInto(&first);
        loadInto(&second);
        QVERIFY(QTest::qWaitFor([&] { return first && second; }));
        // Comparing the pointers proves that both callers hold the same object; two separate loads
        // would give equal lists at different addresses.
        QCOMPARE(first.get(), second.get());
    }

    void filters()
    {
        Fixture fixture;
        fixture.assets().write(TopicService::assetName, topicsFixture());
        // The page gets a plain pointer to the provider. Declared first, the provider is destroyed
        // last and outlives the page.
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        TopicsPageState state;
        testsupport::ModelTester topicsTester(state.topics());
        state.setProvider(provider.get());
        QVERIFY(waitLoaded(state));
        QCOMPARE(state.language(), QStringLiteral("en"));
        QCOMPARE(shownNames(state), (QStringList{"Abel", "Compassion of Jesus", "Creation", "Love"}));
        QCOMPARE(state.letters(), (QStringList{"A", "C", "L"}));
        QVERIFY(!state.showReset());

        state.setTypeFilter(2);
        QCOMPARE(shownNames(state), QStringList{"Creation"});
        // Kind 0 lifts the kind filter: Compassion of Jesus, hidden under kind 2, is back among
        // the topics under C.
        state.setTypeFilter(0);
        state.setLetterFilter(QStringLiteral("C"));
        QCOMPARE(shownNames(state), (QStringList{"Compassion of Jesus", "Creation"}));
        // The word is not in the topic's shown name, and the letter C still applies, so text and
        // letter filters work together.
        state.setQuery(QStringLiteral("wept"));
        QCOMPARE(shownNames(state), QStringList{"Compassion of Jesus"});
        QVERIFY(state.showReset());

        // Another language keeps the kind and the text, clears the letter, renames and re-sorts.
        state.setQuery(QString());
        state.setTypeFilter(1);
        // The letter C is still set here. If it were kept, it would hide both Abel, under A, and
        // ፍቅር, under ፍ.
        state.setTopicLanguage(QStringLiteral("am"));
        QCOMPARE(state.letterFilter(), QString());
        QCOMPARE(state.typeFilter(), 1);
        QCOMPARE(shownNames(state), (QStringList{"Abel", "ፍቅር"}));
        // The letters come from all topics, not just the shown ones: C belongs to Compassion of
        // Jesus, which kind 1 hides. That topic keeps its English name and letter in the Amharic
        // list.
        QCOMPARE(state.letters(), (QStringList{"A", "C", "ፍ"}));
        QVERIFY(state.isAmharic());

        state.resetFilters();
        QCOMPARE(shownNames(state), (QStringList{"Abel", "Compassion of Jesus", "ፍቅር", "ፍጥረት"}));
        // The argument is a row of the sorted list, while selectedTopicIndex() is a place in the
        // file: row 2 is ፍቅር, which is topic 0.
        state.selectTopic(2);
        QCOMPARE(state.selectedTopicIndex(), 0); // Love, the first topic of the file
        QCOMPARE(state.selectedTopicLanguage(), QStringLiteral("am"));
        state.clearSelectedTopic();
        QCOMPARE(state.selectedTopicIndex(), -1);
    }

    void passages_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("topicIndex");
        QTest::addColumn<QStringList>("references");
        QTest::addColumn<QList<QStringList>>("verses"); // "chapter:verse" per passage

        // The version has one entry for John 3:18-19. The reference John 3:19 starts inside it and
        // still finds it, so the expected verse is 3:18, where the entry begins.
        QTest::newRow("English, a range across chapters and a range entry")
            << "KJV" << 2 << QStringList{"John 3:17-11:35", "John 3:19"}
            << QList<QStringList>{{"3:17", "3:18", "11:35"}, {"3:18"}};
        // A passage from a missing book keeps its row and reference but has no verses and is
        // marked unavailable.
        QTest::newRow("Amharic, a book the version lacks")
            << "AMH" << 1 << QStringList{"ኦሪት ዘፍጥረት 1:1-3", "ኦሪት ዘጸአት 1:1"}
            << QList<QStringList>{{"1:1", "1:2", "1:3"}, {}};
    }

    void passages()
    {
        QFETCH(QString, version);
        QFETCH(int, topicIndex);
        QFETCH(QStringList, references);
        QFETCH(QList<QStringList>, verses);
        Fixture fixture;
        fixture.assets().write(TopicService::assetName, topicsFixture());
        testsupport::waitFor(TopicService::load());
        const auto provider = Fixture::provider(version);
        TopicPassagesState state;
        testsupport::ModelTester passagesTester(state.passages());
        state.setProvider(provider.get());
        state.setTopicIndex(topicIndex);
        testsupport::waitFor(state.loadPassages());
        QVERIFY(!state.loadFailed());
        QCOMPARE(state.versionName(), provider->availableVersion(version)->name);
        QCOMPARE(state.passages()->count(), references.size());
        for (int row = 0; row < references.size(); ++row) {
            QCOMPARE(passageData(state, row, "reference").toString(), references.at(row));
            QStringList found;
            // Each line begins with "chapter:verse" and a space; only that number is compared.
            for (const QString &line : passageData(state, row, "verseLines").toStringList())
                found << line.section(QLatin1Char(' '), 0, 0);
            QCOMPARE(found, verses.at(row));
            QCOMPARE(passageData(state, row, "available").toBool(), !verses.at(row).isEmpty());
        }
        if (version == u"KJV") {
            const TopicPassage &passage = state.passages()->passageAt(0);
            QCOMPARE(passage.verses.at(1).verseEnd(), std::optional<int>(19));
            QCOMPARE(passage.verses.at(1).text(), QStringLiteral("He who believes is not judged."));
        }
    }

    void unreadableVersionThenRetry()
    {
        Fixture fixture;
        fixture.assets().write(TopicService::assetName, topicsFixture());
        testsupport::waitFor(TopicService::load());
        const auto provider = Fixture::provider(QStringLiteral("KJV"));
        // The file is replaced after the provider is made, so that the passages' own read is what
        // meets the broken text.
        Fixture::installKjv("not JSON");
        TopicPassagesState state;
        state.setProvider(provider.get());
        state.setTopicIndex(0);
        testsupport::waitFor(state.loadPassages());
        QVERIFY(state.loadFailed());
        QCOMPARE(state.passages()->count(), 0);

        Fixture::installKjv(testsupport::readFile(testsupport::testDataPath("search/kjv-search.json")));
        // The same call serves as the retry: it reads the version again with the provider and
        // topic already set.
        testsupport::waitFor(state.loadPassages());
        QVERIFY(!state.loadFailed());
        QCOMPARE(state.passages()->count(), 2);
        QCOMPARE(passageData(state, 1, "reference").toString(), QStringLiteral("1 Corinthians 13:4-7"));
        QCOMPARE(passageData(state, 1, "book").toString(), QStringLiteral("1 Corinthians"));
    }

    void passageStopsAtTheLastChapterOfItsBook()
    {
        // A reference made elsewhere than the asset, reaching the largest chapter number there is.
        const QByteArray version = R"({"John": {"21": {"25": "The last verse."}}})";
        // The walk has to stop at John's last chapter, 21, because counting up to INT_MAX would
        // take billions of steps and then overflow. The end verse 1 belongs to the end chapter
        // alone, so verse 25 of chapter 21 is still inside the range.
        const QList<TopicPassage> passages = readTopicPassages(version, {TopicReference{42, 21, 1, INT_MAX, 1}});
        QCOMPARE(passages.size(), 1);
        QCOMPARE(passages.first().verses.size(), 1);
        QCOMPARE(passages.first().verses.first().verse(), 25);
    }

    void passagesAreHandedOutAPageAtATime()
    {
        TopicPassagesModel model;
        model.setPassages(QList<TopicPassage>(120, TopicPassage{TopicReference{0, 1, 1, 1, 1}, {}}), QStringLiteral("en"));
        // Setting the passages exposes just the first page; the view asks for the rest through
        // fetchMore().
        QCOMPARE(model.rowCount(), TopicPassagesModel::pageSize);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        // The last fetch must stop at the 120 passages there are, even where a full page would go
        // past them.
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 120);
        QVERIFY(!model.canFetchMore({}));
    }
};

VELTRANE_TEST_MAIN(TestTopics)
#include "tst_topics.moc"
