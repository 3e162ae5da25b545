// The community page's rules without a window: the posts the feed shows and their order, the pinned
// announcement, the popular communities, the card texts, the safe picture sources, the padding, the
// people search pause, one write at a time, the first-visit check, and how the lists change (a like
// one row, a next page 20 inserted rows, no reset).

#include "AccountTestEnvironment.h"
#include "CommunityPeople.h"
#include "TestSupport.h"
#include "pages/community/CommunityPageState.h"
#include "pages/community/CommunityPostFilter.h"
#include "platform/Clock.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "platform/WebPictures.h"
#include "widgets/community/CommunityFormat.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {

// A fixed start, 09:00 on 2 March 2026, keeps every order and age independent of the day the tests
// run. Negative minutes are allowed and give earlier moments: listChanges() passes -20 to -1 for
// its older page.
QDateTime feedMoment(int minute)
{
    return QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(minute * 60);
}

// Every post has the same author and community, and its content is "post " plus the id. A test
// therefore gets different results only from what it passes in, and a search for the author's name
// matches every post made here.
CommunityPost feedPost(const QString &id, int minute, qint64 comments = 0, QMap<QString, qint64> reactions = {},
                       const QString &category = QStringLiteral("general"))
{
    CommunityPost post;
    post.id = id;
    post.authorId = QStringLiteral("u1");
    post.authorName = QStringLiteral("Abebe");
    post.content = QStringLiteral("post ") + id;
    post.createdAt = feedMoment(minute);
    post.commentsCount = comments;
    post.reactions = reactions;
    post.category = category;
    post.communityId = QStringLiteral("c1");
    return post;
}

// Reads through the filter's own rows, so the list holds both which posts pass and the order they
// come in.
QStringList shownIds(const CommunityPostFilter &filter)
{
    QStringList ids;
    for (int row = 0; row < filter.rowCount(); ++row)
        ids.append(filter.postAt(row).id);
    return ids;
}

OJson feedSeed(int count, const char *email = "a@example.com")
{
    OJson posts = OJson::array();
    for (int i = 0; i < count; ++i)
        posts.push_back({{"community", 0}, {"email", email}, {"body", "post " + std::to_string(i)}});
    return posts;
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function and around
// each row of its _data() table. The server is thus shared by the whole run, while the people
// helper is new for each row.
class TestCommunityFeed : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // A pointer, because the helper needs the server of a test that has begun: init() makes it
    // after beginTest() and cleanup() drops it before endTest(). It is null outside a test.
    std::unique_ptr<testsupport::CommunityPeople> m_people;

    testsupport::CommunityPeople &people() { return *m_people; }
    // Counts the requests recorded so far whose "op" field equals the given name, whoever caused
    // them. Signing in and syncing can add to it, so the tests store a count first and compare the
    // difference.
    int sentCount(const char *op)
    {
        int count = 0;
        for (const testsupport::RecordedRequest &request : m_env.requestsFor(QStringLiteral("community")))
            if (Json::parse(request.body).value_or(OJson()).value("op", std::string()) == op)
                ++count;
        return count;
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        // beginTest() has to come first, since the helper on the next line is built on the
        // environment's server.
        QVERIFY(m_env.beginTest());
        m_people = std::make_unique<testsupport::CommunityPeople>(m_env.server());
    }
    void cleanup()
    {
        Clock::resetForTests();
        // Released while the environment is still in its test, the reverse of the order in init().
        m_people.reset();
        m_env.endTest();
    }

    // The visible posts: filters and the two orders.
    void visiblePosts_data()
    {
        QTest::addColumn<QList<CommunityPost>>("posts");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("excluded");
        // The order travels as an int and visiblePosts() casts it back to
        // CommunityPostFilter::Order, so the enum itself needs no place in the table.
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");

        // Comments and minutes are chosen so that the three orders differ: engagement 5, 3, 0
        // gives b, a, c; minutes 2, 1, 0 give c, a, b; the given order is a, b, c. A filter that
        // used the wrong order could not pass by chance.
        const QList<CommunityPost> engaged = {feedPost("a", 1, 3), feedPost("b", 0, 5), feedPost("c", 2)};
        QTest::newRow("for you: most engagement first") << engaged << "all" << "" << "" << int(CommunityPostFilter::Engagement)
                                                        << QStringList{"b", "a", "c"};
        QTest::newRow("latest: newest first") << engaged << "all" << "" << "" << int(CommunityPostFilter::Newest)
                                              << QStringList{"c", "a", "b"};
        // love 2 + amen 1 + 4 comments = 7 beats 6 comments.
        QTest::newRow("reactions count") << QList<CommunityPost>{feedPost("x", 0, 6), feedPost("y", 0, 4, {{"love", 2}, {"amen", 1}})}
                                         << "all" << "" << "" << int(CommunityPostFilter::Engagement) << QStringList{"y", "x"};
        // Ids break the tie as text, not as numbers: "p10" comes before "p2" because '1' sorts
        // before '2'. The input is in neither order, so a filter that left ties as they came would
        // fail.
        QTest::newRow("same moment: by id") << QList<CommunityPost>{feedPost("p2", 5), feedPost("p10", 5), feedPost("p1", 5)} << "all"
                                            << "" << "" << int(CommunityPostFilter::Newest) << QStringList{"p1", "p10", "p2"};
        // Both have 2 comments, so the later minute decides, 9 before 1. The older post is given
        // first, so the input order cannot produce the expected result.
        QTest::newRow("equal engagement: newest") << QList<CommunityPost>{feedPost("old", 1, 2), feedPost("new", 9, 2)} << "all" << ""
                                                  << "" << int(CommunityPostFilter::Engagement) << QStringList{"new", "old"};
        const QList<CommunityPost> mixed = {feedPost("g", 1), feedPost("p", 2, 0, {}, "prayer"), feedPost("q", 3, 0, {}, "prayer")};
        QTest::newRow("category") << mixed << "prayer" << "" << "" << int(CommunityPostFilter::Newest) << QStringList{"q", "p"};
        // A category without posts gives an empty list; it does not fall back to showing
        // everything.
        QTest::newRow("no general post") << QList<CommunityPost>{feedPost("p", 2, 0, {}, "prayer")} << "general" << "" << ""
                                         << int(CommunityPostFilter::Newest) << QStringList{};
        // Only this post has a verse, in small letters, while the query below is in capitals with
        // spaces around it. The match therefore needs the query trimmed, case ignored and the
        // verse text searched as well as the content.
        CommunityPost verse = feedPost("v", 1);
        verse.verseText = QStringLiteral("for god so loved the world");
        verse.verseRef = QStringLiteral("John 3:16");
        QTest::newRow("capitals match the verse text") << QList<CommunityPost>{verse, feedPost("w", 2)} << "all" << "  LOVED " << ""
                                                       << int(CommunityPostFilter::Newest) << QStringList{"v"};
        // Neither content nor verse contains "abebe"; both posts match through the author name
        // that feedPost() sets. The newer one, w at minute 2, then leads v at minute 1.
        QTest::newRow("reference and author") << QList<CommunityPost>{verse, feedPost("w", 2)} << "all" << "abebe" << ""
                                              << int(CommunityPostFilter::Newest) << QStringList{"w", "v"};
        // The excluded post is the one with the most engagement, so it would otherwise be in the
        // first row. The rest keep their order, a with 3 before c with 0.
        QTest::newRow("pinned left out") << engaged << "all" << "" << "b" << int(CommunityPostFilter::Engagement)
                                         << QStringList{"a", "c"};
        QTest::newRow("state's order") << engaged << "all" << "" << "" << int(CommunityPostFilter::SourceOrder)
                                       << QStringList{"a", "b", "c"};
    }
    void visiblePosts()
    {
        QFETCH(QList<CommunityPost>, posts);
        QFETCH(QString, category);
        QFETCH(QString, query);
        QFETCH(QString, excluded);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // Made without a parent, so the unique_ptr owns it. It is declared before the filter and
        // so outlives it, which keeps the filter's source valid until the filter is gone.
        std::unique_ptr<RowListModel<CommunityPost>> model(newCommunityPostModel(nullptr));
        model->setRows(posts);
        CommunityPostFilter filter;
        // Attached before the filter gets its posts, so each setter below is also checked for
        // change signals that fit the rows, not only the final list.
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setPosts(model.get());
        filter.setCategory(category);
        filter.setQuery(query);
        filter.setExcludedId(excluded);
        filter.setOrder(CommunityPostFilter::Order(order));
        QCOMPARE(shownIds(filter), expected);
        QCOMPARE(filter.count(), expected.size());
    }

    // A like changes one row and resets nothing; a next page inserts its 20 rows; a deletion removes one.
    void listChanges()
    {
        QList<CommunityPost> posts;
        // Ids p00 to p19 at minutes 0 to 19, all with no engagement, so the tie rule puts the
        // newest first: p19 is in row 0 and p07 in row 12.
        for (int i = 0; i < 20; ++i)
            posts.append(feedPost(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), i));
        std::unique_ptr<RowListModel<CommunityPost>> model(newCommunityPostModel(nullptr));
        model->setRows(posts);
        CommunityPostFilter filter;
        filter.setPosts(model.get());
        filter.setOrder(CommunityPostFilter::Engagement);
        // The tester and the spies are attached after the first fill, so the reset or inserts of
        // that fill are not counted.
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&filter, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&filter, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&filter, &QAbstractItemModel::rowsRemoved);

        // One love gives p07 an engagement of 1 against 0 for the others, which takes it from row
        // 12 to row 0. The whole list is passed again, so the model has to find the one changed
        // row itself, and the move may show up neither as a reset nor as an insert.
        posts[7] = CommunityFeed::postAfterReaction(posts[7], QStringLiteral("love"));
        model->setRows(posts);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 0);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(filter.postAt(0).id, QString("p07")); // the liked post leads "For You"

        // Minutes -20 to -1 make the new posts older than the first twenty, as a next page would
        // be. With equal engagement they belong after the rows already shown.
        for (int i = 20; i < 40; ++i)
            posts.append(feedPost(QStringLiteral("p%1").arg(i), i - 40));
        model->setRows(posts);
        QCOMPARE(resets.size(), 0);
        int inserted = 0;
        // The arguments of rowsInserted are parent, first and last, with last included, so a block
        // from 20 to 39 counts 39 - 20 + 1 = 20. The sum is used because the rows may arrive in
        // several blocks.
        for (const QList<QVariant> &signal : inserts)
            inserted += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        QCOMPARE(inserted, 20);
        QCOMPARE(filter.count(), 40);

        // Index 3 is p03 in the source list, which is a different row in the filter, as that sorts
        // by engagement. One signal is expected for one removed post.
        posts.removeAt(3);
        model->setRows(posts);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removes.size(), 1);
        QCOMPARE(filter.count(), 39);
    }

    void pinnedAnnouncement()
    {
        // The older pinned post comes first in the list and the unpinned one at minute 9 is the
        // newest of all. Taking the first pinned post, or the newest post of any kind, would both
        // give a wrong answer.
        CommunityPost older = feedPost("old", 1);
        older.isPinned = true;
        CommunityPost newer = feedPost("new", 5);
        newer.isPinned = true;
        newer.communityId = QStringLiteral("c2");
        const QList<CommunityPost> posts = {older, feedPost("plain", 9), newer};
        // An empty community id looks through all communities, so minute 5 wins over minute 1.
        // With "c1" only the older post is left, and "c3" has no pinned post, so the result is
        // empty and must be tested before it is read.
        QCOMPARE(CommunityPageState::pinnedAnnouncement(posts, QString())->id, QString("new"));
        QCOMPARE(CommunityPageState::pinnedAnnouncement(posts, QStringLiteral("c1"))->id, QString("old"));
        QVERIFY(!CommunityPageState::pinnedAnnouncement(posts, QStringLiteral("c3")));
    }

    void popularCommunities()
    {
        QList<CommunityCircle> circles;
        for (int i = 0; i < 12; ++i) {
            CommunityCircle circle;
            circle.id = QString::number(i);
            // Two digits make the order by name the same as the order by number, so C02 comes
            // before C05 and C10 does not slip in before C02.
            circle.name = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
            circle.memberCount = i % 3;
            // The private community has 11 % 3 = 2 members, as many as the leaders, so only the
            // privacy rule keeps it out. Eleven public ones remain, and the limit cuts them to
            // ten.
            circle.isPrivate = i == 11;
            circles.append(circle);
        }
        const QList<CommunityCircle> shown = CommunityPageState::popular(circles);
        QCOMPARE(shown.size(), 10);
        QCOMPARE(shown.first().name, QString("C02")); // 2 members, then by name
        QCOMPARE(shown.at(1).name, QString("C05"));
        for (const CommunityCircle &circle : shown)
            QVERIFY(!circle.isPrivate);
    }

    void formatTime_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // A moment 30 seconds after now, as when two clocks differ, reads as "Just now" and not as
        // a negative age.
        QTest::newRow("future") << qint64(-30) << "Just now";
        QTest::newRow("59 s") << qint64(59) << "Just now";
        QTest::newRow("5 min") << qint64(5 * 60) << "5m ago";
        // 3599 seconds: units are rounded down, so the text stays at 59 minutes until the full
        // hour. In the same way 86340 seconds below is still 23 hours.
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << "59m ago";
        QTest::newRow("60 min") << qint64(3600) << "1h ago";
        QTest::newRow("23 h 59") << qint64(24 * 3600 - 60) << "23h ago";
        QTest::newRow("24 h") << qint64(24 * 3600) << "1d ago";
        QTest::newRow("10 days") << qint64(10 * 86400 + 5) << "10d ago";
    }
    void formatTime()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // The same fixed moment is passed as now, so the result does not depend on the clock.
        // Subtracting -30 seconds is what puts the "future" row ahead of it.
        const QDateTime now = feedMoment(0);
        QCOMPARE(CommunityFormat::timeSince(now.addSecs(-secondsAgo), now), expected);
    }

    void formatCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        // From 1000 on there is one decimal, kept even when it is zero.
        QTest::newRow("1000") << qint64(1000) << "1.0k";
        QTest::newRow("1500") << qint64(1500) << "1.5k";
        QTest::newRow("12300") << qint64(12300) << "12.3k";
    }
    void formatCount()
    {
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(CommunityFormat::formatCount(count), expected);
    }

    void followVariants()
    {
        // The first argument is whether the reader follows the person, the second whether the
        // person follows the reader. Swapping them would turn "Following" into "Follow back".
        QCOMPARE(CommunityFormat::followButton(true, true), CommunityFormat::Friends);
        QCOMPARE(CommunityFormat::followButton(true, false), CommunityFormat::Following);
        QCOMPARE(CommunityFormat::followButton(false, true), CommunityFormat::FollowBack);
        QCOMPARE(CommunityFormat::followButton(false, false), CommunityFormat::Follow);
        QCOMPARE(CommunityFormat::followButtonOf(false, true).value("label").toString(), QString("Follow back"));
        QCOMPARE(CommunityFormat::roleBadge("admin").value("label").toString(), QString("Admin"));
        // Roles are compared with their case: "Admin" is not "admin" and falls back to the plain
        // member badge.
        QCOMPARE(CommunityFormat::roleBadge("Admin").value("label").toString(), QString("Member"));
        QCOMPARE(CommunityFormat::categoryBadge("general").value("label").toString(), QString("Reflection"));
        QCOMPARE(CommunityFormat::categoryBadge("card").value("label").toString(), QString("Verse Card"));
    }

    // Pictures from the server: what may load, and what falls back.
    void imageSources_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // A real picture is encoded at run time, so the accepted row holds a complete PNG and the
        // rows below can be cut or extended from it.
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QString pngBase64 = QString::fromLatin1(png.toBase64());
        // The value claims JPEG but the bytes are PNG, and the result says PNG: the type is taken
        // from the content and not from the claim.
        QTest::newRow("png data uri") << "data:image/jpeg;base64," + pngBase64 << "data:image/png;base64," + pngBase64;
        QTest::newRow("png signature without a header")
            << "data:image/png;base64," + QString::fromLatin1((QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16, '\0')).toBase64()) << "";
        QTest::newRow("not an image") << "data:image/png;base64," + QString::fromLatin1(QByteArray("<svg onload=x>").toBase64()) << "";
        QTest::newRow("not base64") << QStringLiteral("data:image/png;base64,@@@@") << "";
        // Six base64 characters hold 36 bits, so four whole bytes, which is less than the eight
        // bytes of a PNG signature.
        QTest::newRow("truncated header") << "data:image/png;base64," + pngBase64.left(6) << "";
        // The text is longer than the limit by the length of the valid picture in front of it, so
        // a good start does not let an oversized value through.
        QTest::newRow("oversized") << "data:image/png;base64," + pngBase64 + QString(CommunityFormat::maxDataUriBase64, QLatin1Char('A'))
                                   << "";
        // Addresses go through the application's HTTP client.
        QTest::newRow("https") << QStringLiteral(" https://example.com/a.png ")
                               << WebPictures::sourceFor(QUrl(QStringLiteral("https://example.com/a.png")));
        // Plain http is accepted for the loopback address, which a local server uses; the next row
        // shows the same scheme refused for another host.
        QTest::newRow("http loopback") << QStringLiteral("http://127.0.0.1:8080/biblesync/card/1")
                                       << WebPictures::sourceFor(QUrl(QStringLiteral("http://127.0.0.1:8080/biblesync/card/1")));
        QTest::newRow("http elsewhere") << QStringLiteral("http://example.com/a.png") << "";
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << "";
        // A path without a host is refused, not completed with the server's address.
        QTest::newRow("relative") << QStringLiteral("/biblesync/card/1") << "";
        QTest::newRow("blank") << QStringLiteral("   ") << "";
    }
    void imageSources()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(CommunityFormat::imageSource(value), expected);
    }

    void contentPadding()
    {
        // The content is 728 wide and the rest is split between both sides, with at least 16 each:
        // (1000 - 728) / 2 = 136, (761 - 728) / 2 = 16.5, and at 400 the minimum applies. Half
        // pixels are kept.
        QCOMPARE(CommunityPageState::sidePadding(1000), 136.0);
        QCOMPARE(CommunityPageState::sidePadding(760), 16.0);
        QCOMPARE(CommunityPageState::sidePadding(761), 16.5);
        QCOMPARE(CommunityPageState::sidePadding(400), 16.0);
    }

    // Two letters and a third within the pause send one search with the three; the local filter
    // follows every letter; a hidden person is never listed.
    void peopleSearchPause()
    {
        auto reader = people().signIn("reader@example.com", "Reader");
        QVERIFY(reader);
        // Both names contain "han", so the search text alone would find both. Only the visibility
        // set through social_onboard separates them.
        people().signIn("hanna@example.com", "Hanna");
        people().signIn("hidden@example.com", "Hanan", false);
        people().call("hidden@example.com", "social_onboard", {{"visible", false}, {"name", "Hanan"}});
        CommunityProvider community(reader.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        testsupport::waitFor(community.people()->refreshSocial(true));
        QVERIFY(community.people()->hasProfile());
        CommunityPageState state;
        state.setCommunity(&community);
        // Taken after the setup, so only searches caused by the typing below are counted.
        const int before = sentCount("social_search");
        state.setPeopleText(QStringLiteral("ha"));
        QVERIFY(state.peopleSearchTimer().isActive());
        // Typed while the timer still runs. The spaces are trimmed from the query, and no event
        // loop runs before the next checks, so the pause cannot end in between.
        state.setPeopleText(QStringLiteral(" han "));
        QCOMPARE(state.peopleQuery(), QString("han"));
        QCOMPARE(sentCount("social_search"), before);
        QTRY_VERIFY(!state.peopleSearchTimer().isActive());
        QTRY_COMPARE(sentCount("social_search"), before + 1);
        // The count above proves only that the request reached the server, not that its answer is
        // in. Waiting for a search with the same text gives the results time to arrive before the
        // rows are read.
        testsupport::waitFor(community.people()->searchUsers(QStringLiteral("han")));
        for (int row = 0; row < state.people()->rowCount(); ++row)
            QVERIFY(state.people()->userAt(row).isVisible);
        // The loop above also passes for an empty list, so at least one row, Hanna, has to be
        // there for it to mean anything.
        QVERIFY(state.people()->rowCount() >= 1);
    }

    // A second like while the first runs is dropped; a signed-out like asks to sign in; a private
    // community not joined refuses.
    void oneWriteAtATime()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", feedSeed(2)}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        CommunityPageState state;
        state.setCommunity(&community);
        const QString postId = community.feed()->posts().first().id;
        const int before = sentCount("react");
        state.like(postId);
        // like() returns before the answer arrives and leaves the state busy. The second call
        // follows without an event loop in between, so it surely meets the first one still
        // running.
        QVERIFY(state.actionBusy());
        state.like(postId);
        QTRY_VERIFY(!state.actionBusy());
        QCOMPARE(sentCount("react"), before + 1);
        QCOMPARE(community.feed()->posts().first().likesCount, 1);

        QSignalSpy messages(&state, &CommunityPageState::message);
        // The refusal is injected for the react operation and has to be in place before the like
        // is sent. The server's error text is expected unchanged in the message signal.
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "react"}, {"status", 403},
                                       {"body", {{"ok", false}, {"error", "Join this community first."}}}}));
        state.like(postId);
        QTRY_VERIFY(!state.actionBusy());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QString("Join this community first."));
        QCOMPARE(community.feed()->posts().first().likesCount, 1); // rolled back

        // The same provider and state stay in use after signing out, so the state has to notice
        // the change at the moment of the like. The request to sign in comes at once and no write
        // is started.
        testsupport::waitFor(a->signOut());
        QSignalSpy signIn(&state, &CommunityPageState::signInRequested);
        state.like(postId);
        QCOMPARE(signIn.size(), 1);
        QVERIFY(!state.actionBusy());
    }

    // Tab changes: People refreshes the social data once, without force; back to the feed nothing.
    void tabChanges()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        CommunityPageState state;
        state.setCommunity(&community);
        const int before = sentCount("social_friends");
        state.setCurrentTab(1);
        QTRY_VERIFY(sentCount("social_friends") > before);
        // The stored count is only useful once the refresh has ended; a request still on its way
        // would be counted later as if the next tab change had sent it.
        QTRY_VERIFY(!community.feed()->isSyncing());
        const int afterPeople = sentCount("social_friends");
        state.setCurrentTab(0);
        state.setCurrentTab(2); // within 300 s: skipped by the state
        // That nothing is sent cannot be waited for, so a short time is allowed in which an
        // unwanted request would show up.
        QTest::qWait(50);
        QCOMPARE(sentCount("social_friends"), afterPeople);
    }

    // The first-visit check: onboarding once per token without a profile; the passage's composer
    // once, for an admin of the selected community only; nothing while the state has an error.
    void firstVisitCheck()
    {
        // The last argument leaves the account without a social profile, which is what makes the
        // check ask for onboarding.
        auto newcomer = people().signIn("new@example.com", "New", false);
        QVERIFY(newcomer);
        {
            CommunityProvider community(newcomer.get());
            CommunityPageState state;
            state.setCommunity(&community);
            QSignalSpy onboarding(&state, &CommunityPageState::onboardingRequested);
            // Both checks run to their end on the same state and token, so the single signal
            // counted below shows that the second one remembered the first.
            testsupport::waitFor(state.checkOnboardingAndDraft());
            testsupport::waitFor(state.checkOnboardingAndDraft());
            QCOMPARE(onboarding.size(), 1);
        }

        auto owner = people().signIn("owner@example.com", "Owner");
        auto member = people().signIn("member@example.com", "Member");
        QVERIFY(owner && member);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}},
                       {"members", {{{"community", 0}, {"email", "member@example.com"}}}}});
        const QVariantMap passage{{"reference", "John 3:16"}, {"text", "16. For God so loved the world"}};
        // Both sessions take the same steps with the same passage and community, so the role alone
        // decides between one draft and none.
        for (const bool isOwner : {false, true}) {
            CommunityProvider community(isOwner ? owner.get() : member.get());
            testsupport::waitFor(community.feed()->syncLiveCommunities());
            // The right to post is judged for the selected community, so one has to be selected
            // first. Reading the first circle relies on the seeded community having been loaded by
            // the sync above.
            testsupport::waitFor(community.feed()->selectCircle(community.feed()->circles().first().id));
            CommunityPageState state;
            state.setCommunity(&community);
            state.setInitialPassage(passage);
            QSignalSpy draft(&state, &CommunityPageState::draftRequested);
            testsupport::waitFor(state.checkOnboardingAndDraft());
            // Changing the tab between the checks must not bring the composer up again: the
            // owner's count stays at 1.
            state.setCurrentTab(3);
            testsupport::waitFor(state.checkOnboardingAndDraft());
            QCOMPARE(draft.size(), isOwner ? 1 : 0);
        }

        CommunityProvider failing(owner.get());
        // Injected before the new provider has loaded anything, so its first community list fails
        // with 503. The owner's session is used because it did get the draft in the loop above.
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "list"}, {"status", 503}}));
        CommunityPageState state;
        state.setCommunity(&failing);
        state.setInitialPassage(passage);
        QSignalSpy draft(&state, &CommunityPageState::draftRequested);
        testsupport::waitFor(state.checkOnboardingAndDraft());
        // Confirms that the injected failure reached the provider; without it, a missing draft
        // could have some other cause.
        QVERIFY(failing.error());
        QCOMPARE(draft.size(), 0);
    }
};

// The test class is declared in this source file and not in a header, so the moc output for its
// Q_OBJECT macro has to be included here, after the class.
VELTRANE_TEST_MAIN(TestCommunityFeed)
#include "tst_communityfeed.moc"
