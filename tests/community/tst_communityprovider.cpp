// The community state against the local server: its loads and their rules (300 s, single flight,
// dropped replies), its writes with their optimistic changes and rollbacks (faults by operation), and
// what a change of account does.

#include "AccountTestEnvironment.h"
#include "CommunityPeople.h"
#include "TestSupport.h"
#include "platform/Clock.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <QtTest/QtTest>

namespace {
using ReactionCounts = QMap<QString, qint64>;
// inject() puts this path on each fault it sends, so a test describes a fault by its "op" alone.
const std::string communityFaultPath = "/biblesync/sync.php?action=community";

// `community` is the position of a community in the same seed call, not its id. The bodies run
// from "post 0" upward in seeding order while a feed lists the newest first, so 45 seeded posts
// read back as "post 44" down to "post 0".
OJson seedPosts(int count, int community = 0, const char *email = "a@example.com")
{
    OJson posts = OJson::array();
    for (int i = 0; i < count; ++i)
        posts.push_back({{"community", community}, {"email", email}, {"body", "post " + std::to_string(i)}});
    return posts;
}
} // namespace

// A test signs accounts in through people(), seeds the server, builds a provider over an account's
// session and waits for a load. It then checks two things: the state the provider shows and the
// requests that produced it.
class TestCommunityProvider : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // Made anew in init() from the running server and released in cleanup() before the environment
    // ends the test.
    std::unique_ptr<testsupport::CommunityPeople> m_people;

    testsupport::LocalServer &server() { return m_env.server(); }
    testsupport::CommunityPeople &people() { return *m_people; }

    // The community operations sent since the last call, with their arguments.
    QList<OJson> sent()
    {
        // The whole record is parsed again on each call. A body that does not parse still gets an
        // empty entry, so positions in this list keep matching the recorded requests and `m_seen`
        // stays a valid index.
        QList<OJson> ops;
        for (const testsupport::RecordedRequest &request : m_env.requestsFor(QStringLiteral("community")))
            ops.append(Json::parse(request.body).value_or(OJson()));
        // With 5 requests recorded and 3 already handed out, this gives the last 2; with nothing
        // new it gives an empty list.
        const QList<OJson> fresh = ops.mid(m_seen);
        m_seen = ops.size();
        return fresh;
    }
    // This uses up all new requests, not just those of `op`: after sentOps("list"), a call for
    // "feed" sees only what was sent in between. To look at two operations of one step, take
    // sent() once and search it.
    QList<OJson> sentOps(const char *op)
    {
        QList<OJson> found;
        for (const OJson &body : sent())
            if (body.value("op", std::string()) == op)
                found.append(body["args"]);
        return found;
    }
    // How many recorded community requests sent() has already handed out. A bare call to sent() in
    // a test moves this mark, so that later counts leave out the setup.
    int m_seen = 0;

    // The fault is taken by value because the path is added to it. Without "count" a fault answers
    // one request: in membershipRollbacks() the refused join is followed by one that succeeds.
    // Callers wrap the result in QVERIFY, since a fault that was not accepted would let the real
    // answer through.
    bool inject(OJson fault)
    {
        fault["path"] = communityFaultPath;
        return server().inject(fault);
    }

    static QStringList contents(const QList<CommunityPost> &posts)
    {
        QStringList list;
        for (const CommunityPost &post : posts)
            list.append(post.content);
        return list;
    }

private slots:
    // One server process serves all the tests of the class; what belongs to a single test is set
    // up in init().
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(server().errorText())); }
    void init()
    {
        // The environment must be ready before the people are made on its server. If this fails,
        // QVERIFY leaves init() and Qt Test does not run the test function.
        QVERIFY(m_env.beginTest());
        m_people = std::make_unique<testsupport::CommunityPeople>(server());
        m_seen = 0;
        // A known time makes the 300 s rule testable without waiting: tests move it with
        // advanceForTests(). Server delays and qWait() still run in real time.
        Clock::setNowForTests(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    }
    void cleanup()
    {
        // The test time is shared by the whole process, so it must not outlive the test that set
        // it.
        Clock::resetForTests();
        m_people.reset();
        m_env.endTest();
    }

    // Without communities a sync makes no feed request; a sync within 300 s does nothing unless
    // forced; concurrent syncs share one run.
    void syncRules()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        CommunityProvider community(a.get());
        // Drops what the sign-in may have sent, so the counts below cover the provider's own
        // requests.
        sent();
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QVERIFY(community.people()->hasProfile());
        QCOMPARE(community.people()->profileName(), QString("Abebe"));
        QVERIFY(community.feed()->posts().isEmpty());
        QCOMPARE(community.feed()->myRole(), UserRole::Member);
        QCOMPARE(sentOps("feed").size(), 0);

        // The clock has not moved since the first sync, so only a forced sync can bring in this
        // new data.
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", seedPosts(3)}});
        // Two at once: one run.
        auto first = community.feed()->syncLiveCommunities(true);
        // Not forced, yet it is not turned away by the 300 s rule in a way the caller would
        // notice: it shares the run that the forced call started. Both results are waited for, and
        // the single "list" below shows that one run served them.
        auto second = community.feed()->syncLiveCommunities();
        // Checked before any waiting, so the flag has to be set by the call itself and not when a
        // reply comes in.
        QVERIFY(community.feed()->isSyncing());
        testsupport::waitFor(std::move(first));
        testsupport::waitFor(std::move(second));
        QVERIFY(!community.feed()->isSyncing());
        QCOMPARE(sentOps("list").size(), 1);
        QCOMPARE(community.feed()->circles().size(), 1);
        QCOMPARE(community.feed()->posts().size(), 3);
        // The owner counts as a member without a row under "members" in the seed.
        QCOMPARE(community.feed()->joinedCircleCount(), 1);

        // Milliseconds: 299 s after the forced sync, just inside the limit.
        Clock::advanceForTests(299'000);
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(sentOps("list").size(), 0);
        // Now 301 s after the last real sync. The call at 299 s did nothing and must not have
        // renewed the time either; otherwise only 2 s would have passed here and no "list" would
        // be sent.
        Clock::advanceForTests(2'000);
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(sentOps("list").size(), 1);
    }

    // A list is read page by page until a short page: exactly 40 rows cost three requests.
    void wholeListsArePaged()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        OJson communities = OJson::array();
        // 40 is two full pages of 20. Offsets 0 and 20 return 20 rows each, so neither tells that
        // the list has ended; the request at offset 40 returns none and stops the reading.
        for (int i = 0; i < 40; ++i)
            communities.push_back({{"owner", "a@example.com"}, {"name", "C" + std::to_string(i)}});
        people().seed({{"communities", communities}});
        CommunityProvider community(a.get());
        sent();
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(community.feed()->circles().size(), 40);
        const QList<OJson> lists = sentOps("list");
        QCOMPARE(lists.size(), 3);
        QCOMPARE(lists[2]["offset"], OJson(40));
    }

    // A feed of 45 posts is read at offsets 0, 20, 40; then there is no more.
    void feedPages()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", seedPosts(45)}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        // The sync has already read the first page, which is why the two requests counted below
        // start at offset 20. The list grows 20, 40, 45, and the last page, with 5 rows, ends it.
        QCOMPARE(community.feed()->posts().size(), 20);
        QVERIFY(community.feed()->hasMoreFeed());
        sent();
        testsupport::waitFor(community.feed()->loadMoreFeed());
        testsupport::waitFor(community.feed()->loadMoreFeed());
        QCOMPARE(community.feed()->posts().size(), 45);
        QVERIFY(!community.feed()->hasMoreFeed());
        QVERIFY(!community.feed()->isLoadingMore());
        // With nothing more to read this call sends no request; the count of 2 below includes it.
        testsupport::waitFor(community.feed()->loadMoreFeed());
        const QList<OJson> feeds = sentOps("feed");
        QCOMPARE(feeds.size(), 2);
        QCOMPARE(feeds[0]["offset"], OJson(20));
        QCOMPARE(feeds[1]["offset"], OJson(40));
        QCOMPARE(community.feed()->posts().first().content, QString("post 44"));
        QCOMPARE(community.feed()->posts().last().content, QString("post 0"));
    }

    // A refresh while a next page is on its way: the late page is dropped and changes nothing, so
    // the next page after the refresh is the second one, not the third.
    void refreshDuringNextPage()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", seedPosts(45)}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        // The delay goes to the next "feed" request, which has to be the one for the second page.
        QVERIFY(inject({{"op", "feed"}, {"delayMs", 800}}));
        auto next = community.feed()->loadMoreFeed();
        // Gives that request time to reach the server and take the fault. If the refresh were sent
        // first, it could be the delayed one and the two replies would arrive in the usual order.
        QTest::qWait(300); // its request waits at the server
        // The refresh is not delayed, so it finishes while the second page is still held back.
        testsupport::waitFor(community.feed()->fetchFeed(false, true));
        QCOMPARE(community.feed()->posts().size(), 20);
        // The dropped load still has to finish, without an error. Waiting for it makes sure the
        // late reply has been handled before the size is checked; had it been appended, there
        // would be 40 posts.
        testsupport::waitFor(std::move(next));
        QCOMPARE(community.feed()->posts().size(), 20);
        testsupport::waitFor(community.feed()->loadMoreFeed());
        QCOMPARE(community.feed()->posts().size(), 40);
        // Index 20 is the first post of the second page: index 0 is "post 44", so index 20 is
        // "post 24". Had the dropped page moved the offset on, this read would have started at 40
        // and "post 4" would stand here.
        QCOMPARE(community.feed()->posts().at(20).content, QString("post 24"));
    }

    // Six communities, no selection: the feeds of all, a post returned twice listed once under the
    // first community; the role comes from the selected community's feed.
    void combinedFeed()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        OJson communities = OJson::array();
        OJson posts = OJson::array();
        // The number links a community to its post: "C3" holds "in 3". The loop below cuts the "C"
        // from the community name and compares the rest with the body, which catches a post filed
        // under the wrong community.
        for (int i = 0; i < 6; ++i) {
            communities.push_back({{"owner", "a@example.com"}, {"name", "C" + std::to_string(i)}});
            posts.push_back({{"community", i}, {"email", "a@example.com"}, {"body", "in " + std::to_string(i)}});
        }
        const OJson ids = people().seed({{"communities", communities}, {"posts", posts}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(community.feed()->posts().size(), 6);
        // Each post carries its own community (the list is newest first: C5 comes first).
        for (const CommunityPost &post : community.feed()->posts())
            QCOMPARE(post.content, "in " + post.communityName.mid(1));

        // The same post in two answers: the first community keeps it.
        const QString first = community.feed()->circles()[0].id;
        const OJson row = {{"id", "77"}, {"author_id", "1"}, {"created_at", "2026-03-02T10:00:00.000000Z"}, {"body", "twice"}};
        const OJson reply = {{"ok", true}, {"data", {{"items", {row}}, {"my_role", "admin"}}}};
        // Two of the six feed requests get this same reply and the others get their real feeds.
        // The check on the community below needs the first community's request to be among the
        // two.
        QVERIFY(inject({{"op", "feed"}, {"status", 200}, {"body", reply}, {"count", 2}}));
        testsupport::waitFor(community.feed()->fetchFeed(false, true));
        const QList<CommunityPost> feed = community.feed()->posts();
        QCOMPARE(std::count_if(feed.begin(), feed.end(), [](const CommunityPost &p) { return p.id == "77"; }), 1);
        QCOMPARE(feed.first().communityId, first);
        // The replies just read said "admin", but without a selection no single community's role
        // applies, so it stays Member.
        QCOMPARE(community.feed()->myRole(), UserRole::Member); // no selection

        // The seed returns ids in seeding order, so this is "C2" whatever order the provider lists
        // them in. Its feed holds the one post "in 2".
        testsupport::waitFor(community.feed()->selectCircle(QString::fromStdString(ids["communities"][2].get<std::string>())));
        QCOMPARE(community.feed()->myRole(), UserRole::Admin); // the owner's feed says admin
        QVERIFY(community.feed()->canCreateOfficialPost());
        QCOMPARE(community.feed()->posts().size(), 1);
    }

    // Selecting: a private community not joined is refused; the selected one again makes no request
    // unless an error is pending.
    void selecting()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        auto b = people().signIn("b@example.com", "Bethel");
        QVERIFY(a && b);
        // A is a member of the private community and not of the public one. That membership is
        // what lets the private one appear in A's list, so both are there to be selected or left.
        const OJson ids = people().seed({{"communities", {{{"owner", "b@example.com"}, {"name", "Open"}},
                                                          {{"owner", "b@example.com"}, {"name", "Closed"}, {"private", true}}}},
                                         {"members", {{{"community", 1}, {"email", "a@example.com"}}}}});
        const QString open = QString::fromStdString(ids["communities"][0].get<std::string>());
        const QString closed = QString::fromStdString(ids["communities"][1].get<std::string>());
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(community.feed()->circles().size(), 2);
        // A leaves the private one: selecting it is refused and the selection stays.
        testsupport::waitFor(community.feed()->selectCircle(open));
        testsupport::waitFor(community.feed()->leaveCircle(closed));
        for (const CommunityCircle &circle : community.feed()->circles())
            QVERIFY(!circle.isMember);
        // Written as try and catch instead of QVERIFY_THROWS_EXCEPTION because the message is
        // checked as well as the type.
        try {
            testsupport::waitFor(community.feed()->selectCircle(closed));
            QFAIL("a private community was selected");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), QString("Join this community first."));
        }
        QCOMPARE(community.feed()->selectedCircleId(), open);
        sent();
        // No feed request follows, so the refusal above, which went to the caller as an exception,
        // left no pending error behind that would force a new read.
        testsupport::waitFor(community.feed()->selectCircle(open));
        QCOMPARE(sentOps("feed").size(), 0);
    }

    // A change of account empties everything and forgets the times of the last loads, so the next
    // screens fill without waiting 300 s; a sync under way for the old account is dropped.
    void accountChange()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", seedPosts(2)}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        testsupport::waitFor(community.people()->refreshSocial());
        QCOMPARE(community.feed()->circles().size(), 1);
        // Set up after the first loads, so it records only what the sign-out brings.
        QSignalSpy changed(&community, &CommunityProvider::sessionChanged);

        // Signing out while a sync waits for "list".
        QVERIFY(inject({{"op", "list"}, {"delayMs", 600}}));
        // Forced, because the last sync was at this same clock time.
        auto running = community.feed()->syncLiveCommunities(true);
        QTRY_VERIFY(community.feed()->isSyncing());
        testsupport::waitFor(a->signOut());
        // Everything is already empty when signOut() is done, while the old sync may still be
        // waiting for its reply.
        QVERIFY(!community.people()->hasProfile());
        QVERIFY(community.feed()->circles().isEmpty());
        // Once this is done the late "list" has been dealt with, so the empty list below shows
        // that it was dropped. If it were applied, the old account's community would come back
        // after the sign-out.
        testsupport::waitFor(std::move(running));
        QVERIFY(community.feed()->circles().isEmpty());
        QVERIFY(!community.feed()->isSyncing());
        QVERIFY(changed.size() > 0);

        // Signed out: the public communities and their feeds at once (not 300 s after the last sync of
        // the account), no profile, no social request.
        sent();
        // Neither forced nor preceded by a clock change: a request goes out only because the time
        // of the old account's sync was forgotten.
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(sentOps("list").size(), 1);
        QCOMPARE(community.feed()->circles().size(), 1);
        QCOMPARE(community.feed()->posts().size(), 2);
        QVERIFY(!community.people()->hasProfile());
        // Even a forced refresh asks nothing when nobody is signed in.
        testsupport::waitFor(community.people()->refreshSocial(true));
        QCOMPARE(sentOps("social_me").size(), 0);
        QCOMPARE(community.people()->currentUserName(), QString("Bible reader"));
    }

    // Reactions: the same kind withdraws, another replaces; a refused reaction restores the post.
    void reactionsFollowTaps_data()
    {
        // The table holds plain strings, so "no reaction" is written as an empty one and turned
        // into an empty optional in the test.
        QTest::addColumn<QString>("mine");     // empty: none
        QTest::addColumn<ReactionCounts>("counts");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("expectedMine");
        QTest::addColumn<ReactionCounts>("expectedCounts");
        // A kind whose count falls to 0 leaves the map instead of staying with 0: "amen" goes from
        // 1 to nothing while "love" goes from 2 to 3.
        QTest::newRow("amen to love") << "amen" << ReactionCounts{{"amen", 1}, {"love", 2}} << "love" << "love" << ReactionCounts{{"love", 3}};
        // Tapping the kind already set takes it back: "love" goes from 1 to 0, which leaves the
        // map empty.
        QTest::newRow("love withdrawn") << "love" << ReactionCounts{{"love", 1}} << "love" << "" << ReactionCounts{};
        // The same withdrawal with other people's reactions present: only one's own is taken off,
        // 4 to 3, and the entry stays.
        QTest::newRow("love withdrawn of 4") << "love" << ReactionCounts{{"love", 4}} << "love" << "" << ReactionCounts{{"love", 3}};
        QTest::newRow("first amen") << "" << ReactionCounts{} << "amen" << "amen" << ReactionCounts{{"amen", 1}};
    }
    void reactionsFollowTaps()
    {
        QFETCH(QString, mine);
        // The alias is needed here: the comma in QMap<QString, qint64> would split the macro's
        // arguments.
        QFETCH(ReactionCounts, counts);
        QFETCH(QString, tapped);
        QFETCH(QString, expectedMine);
        QFETCH(ReactionCounts, expectedCounts);
        CommunityPost post;
        post.myReaction = mine.isEmpty() ? std::nullopt : std::optional<QString>(mine);
        post.reactions = counts;
        // A static function that works out the new post from the old one and the tap, so the rule
        // is tested here without a server or a provider.
        const CommunityPost after = CommunityFeed::postAfterReaction(post, tapped);
        QCOMPARE(after.myReaction.value_or(QString()), expectedMine);
        QCOMPARE(after.reactions, expectedCounts);
        // The separate counts and flags repeat what the map and `myReaction` say and must change
        // with them. value() gives 0 for a kind that is not in the map, which matches a withdrawn
        // reaction.
        QCOMPARE(after.likesCount, expectedCounts.value("love"));
        QCOMPARE(after.amenCount, expectedCounts.value("amen"));
        QCOMPARE(after.isLiked, expectedMine == "love");
        QCOMPARE(after.isAmened, expectedMine == "amen");
    }

    void reactionsOnTheServer()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", seedPosts(1)}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        // A full copy, compared as a whole later, so a withdrawal or an undo that leaves some
        // compared field changed is noticed.
        const CommunityPost before = community.feed()->posts().first();
        sent();
        testsupport::waitFor(community.feed()->toggleLike(before.id));
        QCOMPARE(community.feed()->posts().first().likesCount, 1);
        QCOMPARE(sentOps("react").first()["kind"], OJson("love"));
        testsupport::waitFor(community.feed()->toggleLike(before.id));
        // A null kind tells the server to withdraw. The first tap sent "love", and the second
        // finds it set and takes it back.
        QCOMPARE(sentOps("react").first()["kind"], OJson());
        QCOMPARE(community.feed()->posts().first(), before);

        // Refused: the post as it was, the failure to the caller.
        QVERIFY(inject({{"op", "react"}, {"status", 403}, {"body", {{"ok", false}, {"error", "Join this community first."}}}}));
        QVERIFY_THROWS_EXCEPTION(CommunityException, testsupport::waitFor(community.feed()->reactToPost(before.id, "amen")));
        QCOMPARE(community.feed()->posts().first(), before);
        // The forced sync replaces the local post with the server's. It shows 0 too, so the
        // refused reaction was not stored there either.
        testsupport::waitFor(community.feed()->syncLiveCommunities(true));
        QCOMPARE(community.feed()->posts().first().amenCount, 0);
    }

    // Joining and leaving show at once and are undone when refused; a count never goes below 0.
    void membershipRollbacks()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        auto b = people().signIn("b@example.com", "Bethel");
        QVERIFY(a && b);
        const OJson ids = people().seed({{"communities", {{{"owner", "b@example.com"}, {"name", "Open"}}}}});
        const QString id = QString::fromStdString(ids["communities"][0].get<std::string>());
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(community.feed()->circles()[0].memberCount, 1);

        // The 300 ms leave time to see the optimistic change before the refusal arrives.
        QVERIFY(inject({{"op", "join"}, {"status", 403}, {"body", {{"ok", false}, {"error", "No."}}}, {"delayMs", 300}}));
        auto join = community.feed()->joinCircle(id);
        // No waiting comes between the call and this check, so joinCircle() has to change the list
        // before its request is answered. The count goes from 1, the owner, to 2 and back to 1
        // after the refusal.
        QVERIFY(community.feed()->circles()[0].isMember);
        QCOMPARE(community.feed()->circles()[0].memberCount, 2);
        QVERIFY_THROWS_EXCEPTION(CommunityException, testsupport::waitFor(std::move(join)));
        QVERIFY(!community.feed()->circles()[0].isMember);
        QCOMPARE(community.feed()->circles()[0].memberCount, 1);

        // The fault has been used up, so this join reaches the server and succeeds.
        QVERIFY(testsupport::waitFor(community.feed()->joinCircle(id)));
        testsupport::waitFor(community.feed()->selectCircle(id));
        QVERIFY(community.feed()->canComment());
        // A member of a community with 0 members cannot come about in normal use; the made-up row
        // puts the count at its lower limit before a leave.
        const OJson row = {{"id", id.toStdString()}, {"name", "Open"}, {"is_member", true}, {"member_count", 0}};
        const OJson listed = {{"items", OJson::array({row})}};
        QVERIFY(inject({{"op", "list"}, {"status", 200}, {"body", {{"ok", true}, {"data", listed}}}}));
        testsupport::waitFor(community.feed()->syncLiveCommunities(true));
        QCOMPARE(community.feed()->circles()[0].memberCount, 0);
        QVERIFY(inject({{"op", "leave"}, {"status", 500}, {"body", {{"ok", false}, {"error", "Busy."}}}, {"delayMs", 300}}));
        auto leave = community.feed()->leaveCircle(id);
        // Leaving takes one off and stops at 0, so the count does not become -1.
        QCOMPARE(community.feed()->circles()[0].memberCount, 0);
        // The selected community has to show the same change as its entry in the list.
        QVERIFY(!community.feed()->selectedCircle()->isMember);
        QVERIFY_THROWS_EXCEPTION(CommunityException, testsupport::waitFor(std::move(leave)));
        // The undo adds one member again instead of putting the old number back: 0 stays 0 on
        // leaving, then becomes 1. Someone who changes the rollback to restore a saved count would
        // get 0 here.
        QCOMPARE(community.feed()->circles()[0].memberCount, 1);
        QVERIFY(community.feed()->selectedCircle()->isMember);
    }

    // Posting: a member's post waits and may not be pinned; deleting in the combined feed uses the
    // post's own community; reporting there needs a selection.
    void postsAndModeration()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        auto b = people().signIn("b@example.com", "Bethel");
        QVERIFY(a && b);
        const OJson ids = people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}},
                                         {"members", {{{"community", 0}, {"email", "b@example.com"}}}},
                                         {"posts", seedPosts(1)}});
        const QString id = QString::fromStdString(ids["communities"][0].get<std::string>());
        CommunityProvider communityB(b.get());
        testsupport::waitFor(communityB.feed()->syncLiveCommunities());
        // The sync has loaded the community and B is a member, yet nothing is selected, and
        // posting needs a selection.
        try {
            testsupport::waitFor(communityB.feed()->createPost("general", "x", std::nullopt));
            QFAIL("posted without a community");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), QString("Choose or join a community first."));
        }
        testsupport::waitFor(communityB.feed()->selectCircle(id));
        sent();
        // The last argument asks for a pinned post. B is no admin, so the request goes out with
        // the pin off. The false returned means the post waits for approval, not that it failed;
        // for an admin, managingACommunity() expects true.
        QCOMPARE(testsupport::waitFor(communityB.feed()->createPost("prayer", "  Pray for us ", std::nullopt, std::nullopt, true)), false);
        const OJson args = sentOps("post").first();
        QCOMPARE(args["body"], OJson("Pray for us"));
        QCOMPARE(args["is_pinned"], OJson(false));
        QCOMPARE(args["is_approved"], OJson(false));
        QCOMPARE(communityB.feed()->posts().size(), 1); // waiting for approval
        try {
            testsupport::waitFor(communityB.feed()->uploadCard(QByteArray("png")));
            QFAIL("a member uploaded a card");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), QString("Only community admins can upload cards."));
        }
        // B may not delete A's post: reported through the error.
        QVERIFY(!testsupport::waitFor(communityB.feed()->deletePost(communityB.feed()->posts().first().id)));
        QVERIFY(!communityB.errorText().isEmpty());
        QCOMPARE(communityB.feed()->posts().size(), 1);

        // A second provider on the other account's session, with its own selection and feed, so
        // B's selection does not carry over.
        CommunityProvider communityA(a.get());
        testsupport::waitFor(communityA.feed()->syncLiveCommunities());
        QVERIFY(communityA.feed()->selectedCircleId().isEmpty());
        try {
            testsupport::waitFor(communityA.feed()->reportPost(communityA.feed()->posts().first().id, "spam"));
            QFAIL("reported in the combined feed");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), QString("Choose or join a community first."));
        }
        sent();
        QVERIFY(testsupport::waitFor(communityA.feed()->deletePost(communityA.feed()->posts().first().id)));
        // Nothing is selected, so the community in the request can only come from the post itself.
        QCOMPARE(sentOps("delete_post").first()["community_id"], OJson(id.toStdString()));
        QVERIFY(communityA.feed()->posts().isEmpty());
    }

    // Comments count up and down within 0 and 999,999; edits need a readable community.
    void comments()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}, {"posts", seedPosts(1)}});
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        const QString post = community.feed()->posts().first().id;
        // The count rises without a new read of the feed, and the text is sent without its outer
        // spaces.
        QVERIFY(testsupport::waitFor(community.feed()->addComment(post, "  Amen ")));
        QCOMPARE(community.feed()->posts().first().commentsCount, 1);
        const QList<CommunityComment> list = testsupport::waitFor(community.feed()->fetchComments(post));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].text, QString("Amen"));
        testsupport::waitFor(community.feed()->editComment(list[0].id, post, "Amen!"));
        QCOMPARE(testsupport::waitFor(community.feed()->fetchComments(post))[0].text, QString("Amen!"));
        QVERIFY(testsupport::waitFor(community.feed()->deleteComment(list[0].id, post)));
        QCOMPARE(community.feed()->posts().first().commentsCount, 0);
        // The server would have no comment to delete at this point, so a ready-made success lets
        // the count be lowered once more. It was already 0 and has to stay there.
        QVERIFY(inject({{"op", "delete_comment"}, {"status", 200}, {"body", {{"ok", true}}}}));
        sent();
        QVERIFY(testsupport::waitFor(community.feed()->deleteComment("1", post)));
        QCOMPARE(community.feed()->posts().first().commentsCount, 0);
        // The post id given to deleteComment() serves the count in the provider; the request does
        // not carry it.
        QVERIFY(!sentOps("delete_comment").first().contains("post_id"));
    }

    // An empty picture removes a community's picture, on the server and here; none keeps it.
    void editingAPicture()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        QVERIFY(a);
        const std::string avatar = "https://example.com/choir.png";
        const OJson ids = people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}, {"avatar_url", avatar}}}}});
        const QString id = QString::fromStdString(ids["communities"][0].get<std::string>());
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QCOMPARE(community.feed()->circles()[0].avatarUrl.value_or(QString()), QString::fromStdString(avatar));
        // nullopt means "leave the picture alone", while an empty QString means "remove it", as
        // the second call shows. Mixing the two up would wipe pictures on every change of name.
        QVERIFY(testsupport::waitFor(community.feed()->updateCircle(id, " Choir 2 ", "", std::nullopt)));
        QCOMPARE(community.feed()->circles()[0].avatarUrl.value_or(QString()), QString::fromStdString(avatar));
        QCOMPARE(community.feed()->circles()[0].name, QString("Choir 2"));
        sent();
        QVERIFY(testsupport::waitFor(community.feed()->updateCircle(id, "Choir 2", "", QString())));
        // The removal travels as an empty string, but the provider then holds no picture at all
        // rather than an empty one.
        QCOMPARE(sentOps("edit_community").first()["avatar_url"], OJson(""));
        QVERIFY(!community.feed()->circles()[0].avatarUrl);
        // Reads the community back from the server, so the checks after it no longer depend on the
        // local change.
        testsupport::waitFor(community.feed()->syncLiveCommunities(true));
        QVERIFY(!community.feed()->circles()[0].avatarUrl);
        QCOMPARE(community.feed()->circles()[0].name, QString("Choir 2"));
    }

    // Following from the people search and unfollowing from the following list: the person joins
    // and leaves `following` at once, even within 300 s of the last social refresh.
    void following()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        auto b = people().signIn("b@example.com", "Bethel");
        QVERIFY(a && b);
        const QString idB = people().id("b@example.com");
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        testsupport::waitFor(community.people()->refreshSocial());
        // Fills the search results, which give the person's own entry to check: isFollowing and
        // the followers count have to change along with the following list.
        testsupport::waitFor(community.people()->searchUsers("Bethel"));
        QCOMPARE(community.people()->discoverableUsers().size(), 1);
        testsupport::waitFor(community.people()->toggleFollow(idB));
        QVERIFY(community.people()->discoverableUsers()[0].isFollowing);
        QCOMPARE(community.people()->discoverableUsers()[0].followersCount, 1);
        QCOMPARE(community.people()->followingCount(), 1);
        QVERIFY(community.people()->followingIds().contains(idB));

        // The following sheet: the person is not among the search results.
        testsupport::waitFor(community.people()->searchUsers("nobody"));
        QVERIFY(community.people()->discoverableUsers().isEmpty());
        sent();
        testsupport::waitFor(community.people()->toggleFollow(idB));
        QCOMPARE(sentOps("social_unfollow").size(), 1);
        QVERIFY(!community.people()->followingIds().contains(idB));
        QCOMPARE(community.people()->followingCount(), 0);
        // Again: a follow, not a second unfollow.
        testsupport::waitFor(community.people()->toggleFollow(idB));
        QCOMPARE(sentOps("social_follow").size(), 1);
        QCOMPARE(community.people()->followingCount(), 1);
        QVERIFY(community.people()->followingIds().contains(idB));
        // Asks the server directly as B, past the provider, to confirm that follow, unfollow and
        // follow ended as one follower.
        QCOMPARE(people().call("b@example.com", "social_followers", {{"offset", 0}})["data"]["items"].size(), 1u);

        // Refused: the person and the count as they were.
        testsupport::waitFor(community.people()->searchUsers("Bethel"));
        // Searched for again first, because the results were emptied above and the undo is to be
        // checked on the person's entry too.
        const CommunityUser before = community.people()->discoverableUsers()[0];
        QVERIFY(inject({{"op", "social_unfollow"}, {"status", 500}, {"body", {{"ok", false}, {"error", "Busy."}}}}));
        QVERIFY_THROWS_EXCEPTION(CommunityException, testsupport::waitFor(community.people()->toggleFollow(idB)));
        QCOMPARE(community.people()->discoverableUsers()[0], before);
        QCOMPARE(community.people()->followingCount(), 1);
    }

    // The profile and group plans.
    void profileAndGroups()
    {
        // The false leaves A without a profile, which the sync below confirms.
        auto a = people().signIn("a@example.com", "Abebe", false);
        auto b = people().signIn("b@example.com", "Bethel");
        QVERIFY(a && b);
        CommunityProvider community(a.get());
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        QVERIFY(!community.people()->hasProfile());
        sent();
        testsupport::waitFor(community.people()->refreshSocial(true));
        QCOMPARE(sent().size(), 0); // no profile: nothing, even forced
        // A name of spaces counts as none, and the name the provider already shows is sent
        // instead.
        testsupport::waitFor(community.people()->completeOnboarding(true, "   "));
        QCOMPARE(sentOps("social_onboard").first()["name"], OJson(community.people()->currentUserName().toStdString()));
        QVERIFY(community.people()->hasProfile());
        QVERIFY(community.people()->isVisible());
        const QString idA = community.people()->profileId();
        // B follows A past the provider, and A then follows B. Following each other makes them
        // friends, and the forced refresh is what brings in B's side.
        QVERIFY(people().call("b@example.com", "social_follow", {{"user_id", idA.toStdString()}}).value("ok", false));
        testsupport::waitFor(community.people()->toggleFollow(people().id("b@example.com")));
        testsupport::waitFor(community.people()->refreshSocial(true));
        QCOMPARE(community.people()->friends().size(), 1);

        const OJson plan = {{"id", "week"}, {"title", "One Week"}, {"totalDays", 7}, {"days", OJson::array()}};
        sent();
        const QString group = testsupport::waitFor(community.groups()->startGroup(plan, std::nullopt, {people().id("b@example.com")}));
        QVERIFY(!group.isEmpty());
        OJson args = sentOps("group_start").first();
        // Without a community the group is made of the invited friends, so their ids are sent and
        // no community id is.
        QVERIFY(!args.contains("community_id"));
        QCOMPARE(args["friends"], OJson({people().id("b@example.com").toStdString()}));
        // The plan started and its day marked show at once, though the social data was read just before.
        QCOMPARE(community.groups()->groupPlans().size(), 1);
        // The completed day is visible without a refresh by the caller and without moving the
        // clock.
        testsupport::waitFor(community.groups()->markGroupDay(group, 1, true));
        QCOMPARE(community.groups()->groupPlans()[0].completedDays, 1);

        const OJson ids = people().seed({{"communities", {{{"owner", "a@example.com"}, {"name", "Choir"}}}}});
        sent();
        // "x" is no real user id. With a community given, the friends are left out of the request,
        // so it does not matter.
        testsupport::waitFor(community.groups()->startGroup(plan, QString::fromStdString(ids["communities"][0].get<std::string>()), {"x"}));
        args = sentOps("group_start").first();
        QVERIFY(!args.contains("friends"));
        QCOMPARE(args["community_id"], ids["communities"][0]);
    }

    // Creating, inviting, joining by code, roles and deleting.
    void managingACommunity()
    {
        auto a = people().signIn("a@example.com", "Abebe");
        auto b = people().signIn("b@example.com", "Bethel");
        QVERIFY(a && b);
        CommunityProvider owner(a.get());
        testsupport::waitFor(owner.feed()->syncLiveCommunities());
        // Name and description are given with outer spaces, and a picture of spaces counts as
        // none. The new community also becomes the selected one, which the following checks and
        // the invite code rely on.
        QVERIFY(testsupport::waitFor(owner.feed()->createCircle(" Choir ", " We sing ", QString("  "), true)));
        QCOMPARE(owner.feed()->circles().size(), 1);
        QCOMPARE(owner.feed()->selectedCircleName(), QString("Choir"));
        QVERIFY(owner.feed()->selectedCircle()->isPrivate);
        QVERIFY(!owner.feed()->selectedCircle()->avatarUrl);
        const std::optional<QString> code = testsupport::waitFor(owner.feed()->generateInviteCode(owner.feed()->selectedCircleId()));
        QVERIFY(code && !code->isEmpty());

        CommunityProvider member(b.get());
        // No sync comes first: joining by code has to bring in the community, select it and load
        // its members by itself. Spaces around the code are ignored.
        QVERIFY(testsupport::waitFor(member.feed()->joinByInviteCode(" " + *code + " ")));
        QCOMPARE(member.feed()->selectedCircleName(), QString("Choir"));
        QVERIFY(member.feed()->selectedCircle()->isMember);
        QCOMPARE(member.feed()->members().size(), 2);

        // The owner's provider is not told that someone joined, so it has to read the members
        // again.
        testsupport::waitFor(owner.feed()->fetchMembers());
        QCOMPARE(owner.feed()->members().size(), 2);
        testsupport::waitFor(owner.feed()->assignRole(people().id("b@example.com"), UserRole::Admin));
        // The role was given through the other provider, so B's provider learns of it by reading
        // again; forced, because the clock has not moved.
        testsupport::waitFor(member.feed()->syncLiveCommunities(true));
        QCOMPARE(member.feed()->myRole(), UserRole::Admin);
        QVERIFY(member.feed()->canCreateOfficialPost());
        // As an admin B gets what was withheld from a plain member in postsAndModeration(): true
        // for a post that is live at once, and the pin is kept.
        QVERIFY(testsupport::waitFor(member.feed()->createPost("general", "Live", std::nullopt, std::nullopt, true)));
        QCOMPARE(member.feed()->posts().size(), 1);
        QVERIFY(member.feed()->posts()[0].isPinned);

        // The deleted community was the selected one, so the selection and its feed have to go
        // with it.
        QVERIFY(testsupport::waitFor(owner.feed()->deleteCircle(owner.feed()->selectedCircleId())));
        QVERIFY(owner.feed()->circles().isEmpty());
        QVERIFY(!owner.feed()->selectedCircle());
        QVERIFY(owner.feed()->posts().isEmpty());
    }
};

// The .moc file is included after the class because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same file.
VELTRANE_TEST_GUILESS_MAIN(TestCommunityProvider)
#include "tst_communityprovider.moc"
