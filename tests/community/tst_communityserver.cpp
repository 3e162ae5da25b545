// The community action end to end: CommunityService's reading of every kind of reply against the
// local server (faults for what the server would not answer), and the server's own decisions: two
// signed-in people using a group together, who may do what by role, and bad input.

#include "AccountTestEnvironment.h"
#include "TestSupport.h"
#include "models/community/CommunityRecords.h"
#include "platform/HttpClient.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <QBuffer>
#include <QImage>
#include <QtTest/QtTest>

namespace {
// Used both as the address op() posts to and as the path of the injected faults, so a fault meets
// the requests that the tests send.
const QString communityPath = QStringLiteral("/biblesync/sync.php?action=community");

// What op() got back. The two helpers suit a reply that is a JSON object: without a "data" member
// data() gives an empty object, and without an "error" member error() gives an empty text, so a
// test can compare either one directly.
struct Reply
{
    int status = 0;
    OJson body;

    OJson data() const { return body.value("data", OJson::object()); }
    QString error() const { return QString::fromStdString(body.value("error", std::string())); }
};

// Makes a real PNG in memory, so an upload that is refused is refused for the reason under test
// and not for its picture. accessByRole sends it whole, and badInput sends it cut short.
QByteArray pngBytes(int side = 4)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// The tests use two clients. op() sends plain requests with a chosen token and shows what the
// server decides, while signedIn() with a CommunityService shows how the app's own client reads
// the replies. Both talk to the one server in m_env, which starts once for the class, and init()
// prepares it again before each test and data row.
class TestCommunityServer : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    // The key is the name and not the address, so two people of one name would share an entry.
    // init() does not empty the map: an id is current only after person() has run for that name in
    // the same test.
    QMap<QString, std::string> m_ids; // user ids by the name given to person()

    testsupport::LocalServer &server() { return m_env.server(); }

    // One operation as a client with that token sends it (no token: a guest).
    Reply op(const QString &token, const char *name, OJson args = OJson::object())
    {
        // Sends one request and waits for its reply, so the operations of a test reach the server
        // in the order they are written.
        HttpOptions options;
        // For a guest the header is left out entirely; an empty token after "Bearer " would be a
        // different case from no credential.
        if (!token.isEmpty())
            options.headers = {{QByteArray("Authorization"), "Bearer " + token.toLatin1()}};
        options.timeout = std::chrono::seconds(20);
        const HttpResponse response = testsupport::waitFor(
            HttpClient::postJson(server().url(communityPath), OJson{{"op", name}, {"args", std::move(args)}}, options));
        // A body that does not parse becomes a default OJson while the status is kept, so a test
        // can still compare the status.
        return {response.status, Json::parse(response.body).value_or(OJson())};
    }

    // A person with a live session and a community profile; the token.
    QString person(const QString &email, const QString &name)
    {
        // Three steps that build on each other: the account, a session for it, then the profile
        // made with that session's token. A failure gives an empty token, which callers must
        // check, because QVERIFY returns without a value and cannot be used in a function that
        // returns one.
        if (!m_env.seed(email))
            return {};
        const QString token = m_env.newSession(email);
        const Reply reply = op(token, "social_onboard", {{"visible", true}, {"name", name.toStdString()}});
        if (reply.status != 200)
            return {};
        // The server chooses the id, so it is taken from the reply and kept for operations that
        // name another person.
        m_ids[name] = reply.data()["profile"].value("id", std::string());
        return token;
    }

    // A refused operation has no id and gives an empty text, so checking for an empty id also
    // checks that the operation worked.
    static std::string idOf(const Reply &reply) { return reply.data().value("id", std::string()); }

    // A signed-in session service, for the service's own rows.
    std::unique_ptr<AuthService> signedIn(const QString &email)
    {
        // The session is stored before the AuthService exists, and init() is awaited before it is
        // handed out, so a test receives a service that has finished loading. Null means that
        // storing failed; callers check for it before using the pointer.
        if (!m_env.storeLiveSession(email))
            return nullptr;
        auto auth = std::make_unique<AuthService>();
        testsupport::waitFor(auth->init());
        return auth;
    }

private slots:
    // Runs once before the first test. If the server does not start, QtTest skips the tests, and
    // the server's own message explains why.
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(server().errorText())); }
    // QtTest calls init() and cleanup() around every data row, not just around every test
    // function. The checks that count rows or requests depend on this: badInput expects one
    // community in each of its runs.
    void init() { QVERIFY(m_env.beginTest()); }
    void cleanup() { m_env.endTest(); }

    // How the service reads each kind of reply.
    void serviceReadsReplies_data()
    {
        // The fault describes the reply the server will give; the test adds the path, so the rows
        // hold only what differs.
        QTest::addColumn<OJson>("fault");
        QTest::addColumn<QString>("error"); // empty: success with an empty object
        // The expected texts come from the service itself, so a change of wording there does not
        // need one here.
        const QString connection = CommunityService::connectionText();
        QTest::newRow("500 HTML") << OJson{{"status", 500}, {"body", "<html>oops</html>"}, {"contentType", "text/html"}} << connection;
        // A server error with a readable reason shows that reason. The HTML page above has none,
        // so the general connection text takes its place.
        QTest::newRow("500 JSON error") << OJson{{"status", 500}, {"body", {{"ok", false}, {"error", "Disk full."}}}}
                                        << "Disk full.";
        QTest::newRow("200 without data") << OJson{{"status", 200}, {"body", {{"ok", true}}}} << QString();
        // A null is treated like a missing member and gives an empty object, but a list in the
        // next row is a reply of the wrong shape.
        QTest::newRow("200 data null") << OJson{{"status", 200}, {"body", {{"ok", true}, {"data", nullptr}}}} << QString();
        QTest::newRow("200 data a list") << OJson{{"status", 200}, {"body", {{"ok", true}, {"data", OJson::array()}}}} << connection;
        // Status 200 is not enough for success. With ok false and no reason, the service falls
        // back to its own general text.
        QTest::newRow("200 not ok") << OJson{{"status", 200}, {"body", {{"ok", false}}}} << CommunityService::failedText();
        // A missing ok counts as a refusal too, even with status 200.
        QTest::newRow("200 ok missing, error") << OJson{{"status", 200}, {"body", {{"error", "Nope."}}}} << "Nope.";
        QTest::newRow("error shown as written")
            << OJson{{"status", 400}, {"body", {{"ok", false}, {"error", testsupport::withControls("ተከልክሏል።")}}}} << "ተከልክሏል።";
        // A reason that is not a text makes the whole reply unreadable, hence the connection text
        // and not the general refusal.
        QTest::newRow("error a number") << OJson{{"status", 400}, {"body", {{"ok", false}, {"error", 3}}}} << connection;
        // For 401, 404 and 503 the service's fixed texts win over what the body says; the "x" must
        // not show.
        QTest::newRow("401") << OJson{{"status", 401}, {"body", {{"ok", false}, {"error", "x"}}}} << CommunityService::sessionExpiredText();
        QTest::newRow("404") << OJson{{"status", 404}, {"body", {{"ok", false}, {"error", "x"}}}} << CommunityService::unavailableText();
        QTest::newRow("503") << OJson{{"status", 503}, {"body", "busy"}} << CommunityService::unavailableText();
        // The connection ends after three bytes, so no complete reply arrives.
        QTest::newRow("closed early") << OJson{{"closeAfterBytes", 3}} << connection;
    }
    void serviceReadsReplies()
    {
        QFETCH(OJson, fault);
        QFETCH(QString, error);
        auto auth = signedIn(QStringLiteral("reader@example.com"));
        QVERIFY(auth && auth->hasToken());
        // Copied before the call, to compare with the token the service still holds afterwards.
        const QString token = *auth->token();
        fault["path"] = communityPath.toStdString();
        // The fault has to be in place before the call that is to meet it.
        QVERIFY(server().inject(fault));
        const auto service = CommunityService::forAuth(auth.get());
        // Both outcomes are checked. A success is right only for a row with an empty error, and an
        // exception in such a row fails because its message is compared with the empty text.
        try {
            const OJson data = testsupport::waitFor(service->call(QStringLiteral("social_me")));
            QVERIFY2(error.isEmpty(), "the call succeeded");
            QCOMPARE(data, OJson::object());
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), error);
        }
        // Nothing signs the user out.
        QCOMPARE(auth->token(), token);
        const auto sent = m_env.requestsFor(QStringLiteral("community"));
        // Exactly one request: signing in sends nothing to the community action, and a failed call
        // is not repeated, not even after a 503 or a closed connection.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Authorization"), "Bearer " + token.toLatin1());
        // Compared byte for byte: op comes before args, and a call without arguments sends an
        // empty object, not null.
        QCOMPARE(sent[0].body, QByteArray("{\"op\":\"social_me\",\"args\":{}}"));
    }

    // A guest reads the community list and feeds without a credential and nothing else.
    void guestService()
    {
        // Neither a stored session nor init(), so there is no token and the service acts for a
        // guest.
        AuthService signedOut;
        const auto service = CommunityService::forAuth(&signedOut);
        QVERIFY(!service->token());
        QVERIFY(testsupport::waitFor(service->list(QStringLiteral("list"), {{"offset", 0}})).isEmpty());
        try {
            // social_me needs an account, so the service refuses it by itself. The single request
            // counted below is the one for the list.
            testsupport::waitFor(service->call(QStringLiteral("social_me")));
            QFAIL("a guest called social_me");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), CommunityService::signInText());
        }
        const auto sent = m_env.requestsFor(QStringLiteral("community"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].header("Authorization").isEmpty());
    }

    // A sign-out while the call is under way: the reply is thrown away, even a success; a service
    // kept from before fails at once.
    void signOutDuringACall()
    {
        auto auth = signedIn(QStringLiteral("reader@example.com"));
        QVERIFY(auth && auth->hasToken());
        const auto service = CommunityService::forAuth(auth.get());
        // The reply is held back for 600 ms and the sign-out starts after 100 ms, so it falls
        // between the request and its reply.
        QVERIFY(server().inject({{"path", communityPath.toStdString()}, {"delayMs", 600}}));
        // Holds the sign-out task beyond the timer's lambda, so that it can be awaited later in
        // the test.
        std::optional<QCoro::Task<>> signOut;
        QTimer::singleShot(100, auth.get(), [&] { signOut.emplace(auth->signOut()); });
        try {
            testsupport::waitFor(service->call(QStringLiteral("social_me")));
            QFAIL("a reply for the old account was delivered");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), CommunityService::accountChangedText());
        }
        // The token is gone by now although the sign-out has not been awaited yet. Checking
        // signOut as well proves that the timer fired before the call ended.
        QVERIFY(signOut && !auth->hasToken());
        // The rest of the sign-out has to finish while auth still exists, since the task works on
        // it.
        testsupport::waitFor(std::move(*signOut));
        try {
            // A guest may read the list, yet this service refuses: it belongs to the account it
            // was made for and does not turn into a guest's service when that account leaves.
            testsupport::waitFor(service->call(QStringLiteral("list"), {{"offset", 0}}));
            QFAIL("an old service called");
        } catch (const CommunityException &e) {
            QCOMPARE(e.message(), CommunityService::accountChangedText());
        }
    }

    void listRejectsItemsThatAreNotObjects()
    {
        auto auth = signedIn(QStringLiteral("reader@example.com"));
        QVERIFY(auth);
        // The reply is a proper success whose items are numbers. The envelope passes, so the
        // refusal has to come from list() looking at the items.
        QVERIFY(server().inject({{"path", communityPath.toStdString()}, {"op", "list"}, {"status", 200},
                                 {"body", {{"ok", true}, {"data", {{"items", {1, 2}}}}}}}));
        // The fault is for "list" alone: another operation passes.
        testsupport::waitFor(CommunityService::forAuth(auth.get())->call(QStringLiteral("social_me")));
        // The error is CommunityFormatError, the type the record readers throw for a wrong row. A
        // fresh service is made for the call, for the same account as before.
        QVERIFY_THROWS_EXCEPTION(CommunityFormatError,
                                 testsupport::waitFor(CommunityService::forAuth(auth.get())->list(QStringLiteral("list"), {{"offset", 0}})));
    }

    // Two people use a private group together.
    void twoPeopleInAGroup()
    {
        const QString a = person(QStringLiteral("a@example.com"), QStringLiteral("Abebe"));
        const QString b = person(QStringLiteral("b@example.com"), QStringLiteral("Bethel"));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        // A creates the group and so owns it; the checks on A's rights below rest on that.
        const std::string group = idOf(op(a, "create", {{"name", "Choir"}, {"description", ""}, {"kind", "group"}, {"is_private", true}}));
        QVERIFY(!group.empty());
        // Not a member yet: the private feed is refused, the public list does not show it.
        QCOMPARE(op(b, "feed", {{"community_id", group}, {"offset", 0}}).error(), QStringLiteral("Join this community first."));
        // Asked without a token, as a guest. This private group is the only community here, so the
        // list must be empty.
        QCOMPARE(op(QString(), "list", {{"offset", 0}}).data()["items"].size(), 0u);
        const std::string code = op(a, "invite", {{"community_id", group}}).data().value("code", std::string());
        // The code is sent with blanks around it, as a person might paste it, and the server must
        // still find the group. Joining answers with the id of the group joined.
        QCOMPARE(QString::fromStdString(idOf(op(b, "join", {{"code", "  " + code + " "}}))), QString::fromStdString(group));

        // Following one way only makes a request that B can see. The two become friends once B
        // follows back, so the friends list is read after both steps.
        QCOMPARE(op(a, "social_follow", {{"user_id", m_ids["Bethel"]}}).status, 200);
        QCOMPARE(op(b, "social_requests", {{"offset", 0}}).data()["items"].size(), 1u);
        QCOMPARE(op(b, "social_follow", {{"user_id", m_ids["Abebe"]}}).status, 200);
        const OJson friends = op(a, "social_friends", {{"offset", 0}}).data()["items"];
        QCOMPARE(friends.size(), 1u);
        QCOMPARE(CommunityUser::fromJson(friends[0]).isFriend, true);

        // The owner's post is live and pinned; the member's waits, unpinned, whatever it asked for.
        const std::string postA = idOf(op(a, "post", {{"community_id", group}, {"body", " <b>Hello</b><script>x</script> "},
                                                        {"category", "general"}, {"is_pinned", true}, {"is_approved", true}}));
        // B asks for the same two flags as the owner, but a member's post neither skips the
        // approval nor gets pinned. The feed read next therefore holds one post, not two.
        const std::string postB = idOf(op(b, "post", {{"community_id", group}, {"body", "Pray for us"}, {"category", "prayer"},
                                                        {"is_pinned", true}, {"is_approved", true}}));
        const OJson feed = op(a, "feed", {{"community_id", group}, {"offset", 0}}).data()["items"];
        QCOMPARE(int(feed.size()), 1);
        // The blanks at both ends are gone but the tags are unchanged: a body is plain text, and
        // markup in it is neither removed nor rewritten.
        QCOMPARE(CommunityPost::fromJson(feed[0]).content, QStringLiteral("<b>Hello</b><script>x</script>"));
        QVERIFY(CommunityPost::fromJson(feed[0]).isPinned);
        // Approval goes through the test server's control address, since it is not one of the
        // operations this test sends. A null answer would mean that the post was not approved.
        QVERIFY(!server().control("POST", QStringLiteral("/control/community/approve"), {{"post_id", postB}}).is_null());
        const OJson afterApproval = op(a, "feed", {{"community_id", group}, {"offset", 0}}).data();
        QCOMPARE(afterApproval["items"].size(), 2u);
        // The owner's role is reported as "admin"; the reply has no separate word for an owner
        // here.
        QCOMPARE(afterApproval["my_role"], OJson("admin"));
        // The feed is ordered by age and not by pins: B's newer post comes first although A's is
        // pinned. The check on the second item further down relies on this order.
        const CommunityPost newest = CommunityPost::fromJson(afterApproval["items"][0]);
        QCOMPARE(newest.content, QStringLiteral("Pray for us"));
        QVERIFY(!newest.isPinned);
        QVERIFY(newest.canDelete); // the owner may

        // Comments and reactions both ways.
        QCOMPARE(op(b, "comment", {{"community_id", group}, {"post_id", postA}, {"body", "Amen!"}}).status, 200);
        QCOMPARE(op(a, "comment", {{"community_id", group}, {"post_id", postB}, {"body", "We will."}}).status, 200);
        QCOMPARE(op(b, "react", {{"community_id", group}, {"post_id", postA}, {"kind", "amen"}}).status, 200);
        QCOMPARE(op(a, "react", {{"community_id", group}, {"post_id", postB}, {"kind", "love"}}).status, 200);
        // The same feed read as B. Role, own reaction and right to delete depend on who asks, so
        // this reply differs from the one A received.
        const OJson seenByB = op(b, "feed", {{"community_id", group}, {"offset", 0}}).data();
        QCOMPARE(seenByB["my_role"], OJson("member"));
        // The second item is A's older post, which holds B's "amen" and B's comment. Each count is
        // therefore 1, and isAmened is true because the reaction is the reader's own.
        const CommunityPost postOfA = CommunityPost::fromJson(seenByB["items"][1]);
        QCOMPARE(postOfA.amenCount, 1);
        QVERIFY(postOfA.isAmened);
        QCOMPARE(postOfA.commentsCount, 1);
        QVERIFY(!postOfA.canDelete);
        const OJson comments = op(a, "comments", {{"community_id", group}, {"post_id", postA}, {"offset", 0}}).data()["items"];
        const CommunityComment comment = CommunityComment::fromJson(comments[0], false);
        // Seen by A, who did not write the comment but owns the group: A may remove it but not
        // change another person's words.
        QVERIFY(!comment.canEdit && comment.canDelete);

        // B may not delete A's post; A may delete B's.
        const Reply refused = op(b, "delete_post", {{"community_id", group}, {"post_id", postA}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(op(a, "delete_post", {{"community_id", group}, {"post_id", postB}}).status, 200);

        // A blocks B: B's comments leave A's view.
        QCOMPARE(op(a, "block", {{"user_id", m_ids["Bethel"]}}).status, 200);
        // B's comment was the only one under this post, so A's view of it is now empty.
        QCOMPARE(op(a, "comments", {{"community_id", group}, {"post_id", postA}, {"offset", 0}}).data()["items"].size(), 0u);

        // A friends plan, joined and marked by B.
        const OJson plan = {{"id", "p1"}, {"title", "Psalms"}, {"totalDays", 3}, {"days", {{{"day", 1}, {"readings", {"Psalm 1"}}}}}};
        const std::string groupPlan = idOf(op(a, "group_start", {{"plan", plan}, {"friends", {m_ids["Bethel"]}}}));
        // Being invited is not enough. The same request gives 403 before B joins and 200
        // afterwards.
        QCOMPARE(op(b, "group_complete", {{"group_id", groupPlan}, {"day", 1}, {"complete", true}}).status, 403);
        // Joining hands B the plan exactly as A sent it, with its id, days and readings.
        QCOMPARE(op(b, "group_join", {{"group_id", groupPlan}}).data()["plan"], plan);
        QCOMPARE(op(b, "group_complete", {{"group_id", groupPlan}, {"day", 1}, {"complete", true}}).status, 200);
        const CommunityGroupPlan shared = CommunityGroupPlan::fromJson(op(b, "group_list", {{"offset", 0}}).data()["items"][0]);
        // Read with B's token after B marked day 1 of 3, so the count is 1. The names start with
        // the person who began the plan.
        QCOMPARE(shared.completedDays, 1);
        QCOMPARE(shared.memberNames, QStringList({QStringLiteral("Abebe"), QStringLiteral("Bethel")}));
        QCOMPARE(shared.type, QStringLiteral("friends"));
    }

    // Who may do what: each operation by a guest, a non-member, a member, a moderator, an admin and
    // the owner of a private group, or of a channel.
    void accessByRole_data()
    {
        // The first word of each row sets both the kind and the privacy of the community the test
        // makes.
        QTest::addColumn<QString>("kind");      // "group" (private) or "channel" (public)
        QTest::addColumn<QString>("operation");
        // The position in the list is the role, in the order of the tokens built by the test. 401
        // means that no credential was sent, 403 that the person is known but may not do this.
        QTest::addColumn<QList<int>>("statuses"); // guest, outsider, member, moderator, admin, owner
        QTest::newRow("group feed") << "group" << "feed" << QList<int>{401, 403, 200, 200, 200, 200};
        QTest::newRow("group post") << "group" << "post" << QList<int>{401, 403, 200, 200, 200, 200};
        QTest::newRow("group comment") << "group" << "comment" << QList<int>{401, 403, 200, 200, 200, 200};
        QTest::newRow("group members") << "group" << "members" << QList<int>{401, 403, 200, 200, 200, 200};
        // A moderator has no more rights here than a member. For the operations in this table, the
        // line runs between moderator and admin, or below the owner alone.
        QTest::newRow("group invite") << "group" << "invite" << QList<int>{401, 403, 403, 403, 200, 200};
        QTest::newRow("group edit") << "group" << "edit_community" << QList<int>{401, 403, 403, 403, 200, 200};
        QTest::newRow("group card") << "group" << "card_upload" << QList<int>{401, 403, 403, 403, 200, 200};
        QTest::newRow("group set role") << "group" << "set_member_role" << QList<int>{401, 403, 403, 403, 403, 200};
        // The post was written by the owner, so the row is about deleting someone else's post and
        // says nothing about one's own.
        QTest::newRow("group delete post") << "group" << "delete_post" << QList<int>{401, 403, 403, 403, 200, 200};
        QTest::newRow("group delete") << "group" << "delete_community" << QList<int>{401, 403, 403, 403, 403, 200};
        QTest::newRow("channel feed") << "channel" << "feed" << QList<int>{200, 200, 200, 200, 200, 200};
        // In a channel only the admin and the owner write, and comments follow the same rule.
        // Reading is open even to guests.
        QTest::newRow("channel post") << "channel" << "post" << QList<int>{401, 403, 403, 403, 200, 200};
        QTest::newRow("channel comment") << "channel" << "comment" << QList<int>{401, 403, 403, 403, 200, 200};
        // Reacting needs an account but no membership, so in a channel the outsider gets 200 as
        // well.
        QTest::newRow("channel react") << "channel" << "react" << QList<int>{401, 200, 200, 200, 200, 200};
    }
    void accessByRole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(QList<int>, statuses);
        const QStringList roles = {QStringLiteral("outsider"), QStringLiteral("member"), QStringLiteral("moderator"),
                                   QStringLiteral("admin"), QStringLiteral("owner")};
        // The guest's empty token comes first, so tokens[i] belongs to statuses[i] while its role
        // name is roles[i - 1].
        QStringList tokens = {QString()};
        for (const QString &role : roles) {
            tokens.append(person(role + QStringLiteral("@example.com"), role));
            QVERIFY(!tokens.last().isEmpty());
        }
        // The people must exist by now, since the seed names them by address. "community": 0 is an
        // index into the communities of the same request. The outsider is in no list, and the
        // member without a role is a plain member.
        OJson seed = {{"communities", {{{"owner", "owner@example.com"}, {"name", "C"}, {"kind", kind.toStdString()},
                                        {"private", kind == QLatin1String("group")}}}},
                      {"members", {{{"community", 0}, {"email", "member@example.com"}},
                                   {{"community", 0}, {"email", "moderator@example.com"}, {"role", "moderator"}},
                                   {{"community", 0}, {"email", "admin@example.com"}, {"role", "admin"}}}},
                      {"posts", {{{"community", 0}, {"email", "owner@example.com"}, {"body", "first"}}}}};
        const OJson ids = server().control("POST", QStringLiteral("/control/community/seed"), seed)["ids"];
        const std::string community = ids["communities"][0];
        const std::string post = ids["posts"][0];
        // Builds arguments that are valid for the operation, so a refusal can only be about the
        // role. The return type is written out because a braced list alone has no type that a
        // lambda could deduce.
        const OJson args = [&]() -> OJson {
            const std::string name = operation.toStdString();
            if (name == "feed" || name == "members")
                return {{"community_id", community}, {"offset", 0}};
            if (name == "post")
                return {{"community_id", community}, {"body", "hi"}, {"category", "general"}, {"is_pinned", false}, {"is_approved", false}};
            if (name == "comment")
                return {{"community_id", community}, {"post_id", post}, {"body", "hi"}};
            if (name == "react")
                return {{"community_id", community}, {"post_id", post}, {"kind", "love"}};
            if (name == "edit_community")
                return {{"community_id", community}, {"name", "New"}, {"description", ""}};
            if (name == "card_upload")
                return {{"community_id", community}, {"png", pngBytes().toBase64().toStdString()}};
            // The person changed is the plain member. The owner comes last and is the only one who
            // succeeds, so the roles hold while the others try.
            if (name == "set_member_role")
                return {{"community_id", community}, {"user_id", m_ids["member"]}, {"role", "moderator"}};
            if (name == "delete_post")
                return {{"community_id", community}, {"post_id", post}};
            // Reached by invite and delete_community, which need nothing but the community.
            return {{"community_id", community}};
        }();
        for (int i = 0; i < tokens.size(); ++i) {
            // A delete succeeds once: each role tries on its own new post.
            OJson tried = args;
            if (operation == QLatin1String("delete_post") || operation == QLatin1String("delete_community")) {
                // Seeds the whole set again for each role, with the same people in a new
                // community. Otherwise the admin's successful delete would leave the owner nothing
                // to delete.
                const OJson more = server().control("POST", QStringLiteral("/control/community/seed"), seed)["ids"];
                tried["community_id"] = more["communities"][0];
                if (tried.contains("post_id"))
                    tried["post_id"] = more["posts"][0];
            }
            const Reply reply = op(tokens[i], operation.toUtf8().constData(), tried);
            // The message names the operation, the role, the status received and the server's
            // reason. With i = 2 it reads roles[1], "member"; 0 is the guest, who has no entry
            // there.
            QVERIFY2(reply.status == statuses[i], qPrintable(QStringLiteral("%1 by %2: %3 %4").arg(operation, i ? roles[i - 1] : QStringLiteral("guest"))
                                                                 .arg(reply.status).arg(reply.error())));
        }
    }

    // Bad input is refused with 400 and a reason, and nothing is stored.
    void badInput_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<OJson>("args"); // the community (and post) are added
        QTest::addColumn<QString>("error"); // a part of the reason
        // U+1200 takes one QChar but three bytes in UTF-8, so these 3,001 characters are sent as
        // 9,003 bytes. The reason must still give the limit as 3000.
        const std::string amharic3001 = QString(3001, QChar(0x1200)).toStdString();
        QString emoji;
        // This emoji lies outside the basic plane and takes two UTF-16 units, so it is built from
        // a 32-bit character and not from one QChar. The text has 3,001 characters but 6,002 units
        // in the QString.
        for (int i = 0; i < 3001; ++i)
            emoji += QString::fromUcs4(U"\U0001F64F", 1);
        QTest::newRow("3,001 Amharic") << "post" << OJson{{"body", amharic3001}} << "3000";
        QTest::newRow("3,001 emoji") << "post" << OJson{{"body", emoji.toStdString()}} << "3000";
        QTest::newRow("1,501 comment") << "comment" << OJson{{"body", std::string(1501, 'a')}} << "1500";
        QTest::newRow("81 name") << "create" << OJson{{"name", std::string(81, 'n')}} << "80";
        // The name is valid, so the description, one character over the limit, is the only thing
        // to refuse.
        QTest::newRow("501 description") << "create" << OJson{{"name", "n"}, {"description", std::string(501, 'd')}} << "500";
        // Begins with the bytes of a JPEG so that the type passes and the size decides: 3 +
        // 1,023,998 = 1,024,001 bytes, one over the limit. The figure is for the picture itself;
        // as Base64 the text is about a third longer.
        const QByteArray bigJpeg = QByteArray("\xff\xd8\xff", 3) + QByteArray(1024001 - 3, 'x');
        QTest::newRow("1,024,001-byte avatar")
            << "create" << OJson{{"name", "n"}, {"avatar_url", ("data:image/jpeg;base64," + bigJpeg.toBase64()).toStdString()}} << "1024000";
        // The address claims PNG but the bytes are a GIF's: the server goes by the content and not
        // by the label.
        QTest::newRow("GIF named png") << "create"
                                       << OJson{{"name", "n"}, {"avatar_url", ("data:image/png;base64," + QByteArray("GIF89a....").toBase64()).toStdString()}}
                                       << "PNG or JPEG";
        QTest::newRow("bad Base64 avatar") << "create" << OJson{{"name", "n"}, {"avatar_url", "data:image/png;base64,!!!!"}} << "Base64";
        QTest::newRow("http avatar") << "create" << OJson{{"name", "n"}, {"avatar_url", "http://example.com/a.png"}} << "https";
        // A PNG has 8 bytes of signature and 25 of header chunk, 33 in all. Cutting at 40 leaves a
        // correct beginning with the next chunk broken off, so looking at the signature alone
        // would not catch it.
        QTest::newRow("broken PNG card") << "card_upload" << OJson{{"png", pngBytes().left(40).toBase64().toStdString()}} << "PNG";
        QTest::newRow("bad Base64 card") << "card_upload" << OJson{{"png", "not*base64"}} << "Base64";
        QTest::newRow("id of the wrong type") << "feed" << OJson{{"community_id", true}} << "community_id";
        // The id is well formed but belongs to no community; the answer is 400 like the other
        // refusals here.
        QTest::newRow("missing community") << "feed" << OJson{{"community_id", "999"}} << "does not exist";
        QTest::newRow("offset text") << "feed" << OJson{{"offset", "0"}} << "offset";
        // What people write for others holds no control or bidirectional characters, as account names.
        const QString controls = "control characters";
        // The length is given because a string made from the literal alone would end at the NUL.
        QTest::newRow("NUL in a post") << "post" << OJson{{"body", std::string("a\0b", 3)}} << controls;
        QTest::newRow("ESC in a comment") << "comment" << OJson{{"body", "\x1b[31mred"}} << controls;
        QTest::newRow("BEL in a community name") << "create" << OJson{{"name", "bell\a"}} << controls;
        // The same line break is accepted in a description, as textsOfLinesAreTaken shows; a name
        // is a single line.
        QTest::newRow("a line break in a community name") << "create" << OJson{{"name", "two\nlines"}} << controls;
        QTest::newRow("an override in a description")
            << "create" << OJson{{"name", "n"}, {"description", "see \u202Elive\u202C"}} << controls;
        QTest::newRow("an isolate in an edited description")
            << "edit_community" << OJson{{"name", "C"}, {"description", "\u2067x\u2069"}} << controls;
        // person() has already made a profile for this account, so this is a second, refused
        // change of its name.
        QTest::newRow("an override in a profile name") << "social_onboard" << OJson{{"name", "\u202Eevil"}} << controls;
        // The check reaches into the passage: the body is fine and the fault is in the nested
        // reference.
        QTest::newRow("an override in a shared passage")
            << "post" << OJson{{"body", "x"}, {"passage", {{"reference", "John 3:16\u202E"}}}} << controls;
    }
    void badInput()
    {
        QFETCH(QString, operation);
        QFETCH(OJson, args);
        QFETCH(QString, error);
        const QString owner = person(QStringLiteral("owner@example.com"), QStringLiteral("Owner"));
        const OJson ids = server().control("POST", QStringLiteral("/control/community/seed"),
                                           {{"communities", {{{"owner", "owner@example.com"}, {"name", "C"}}}},
                                            {"posts", {{{"community", 0}, {"email", "owner@example.com"}, {"body", "first"}}}}})["ids"];
        // Filled in only where the row gives no community, so the rows about a wrong or unknown
        // community keep their own value.
        if (!args.contains("community_id"))
            args["community_id"] = ids["communities"][0];
        if (operation == QLatin1String("comment"))
            args["post_id"] = ids["posts"][0];
        const Reply reply = op(owner, operation.toUtf8().constData(), args);
        QCOMPARE(reply.status, 400);
        // The reason is compared as well as the status, so a 400 for some other cause does not
        // pass.
        QVERIFY2(reply.error().contains(error), qPrintable(reply.error()));
        // Nothing new: one community, one post, no comment.
        QCOMPARE(op(owner, "list", {{"offset", 0}}).data()["items"].size(), 1u);
        // The feed is that of the seeded community, even for a row that named another one.
        const OJson feed = op(owner, "feed", {{"community_id", ids["communities"][0]}, {"offset", 0}}).data()["items"];
        QCOMPARE(feed.size(), 1u);
        QCOMPARE(feed[0]["comment_count"], OJson(0));
    }

    // Line breaks and tabs stay in what may have lines, and Ethiopic text is plain text.
    void textsOfLinesAreTaken()
    {
        // The profile name is Ethiopic too, so a token that is not empty already shows that such a
        // name was accepted.
        const QString owner = person(QStringLiteral("owner@example.com"), QStringLiteral("ሰላም ለሁሉ"));
        QVERIFY(!owner.isEmpty());
        const Reply created = op(owner, "create", {{"name", "ማኅበር"}, {"description", "first line\n\tsecond line"}});
        QCOMPARE(created.status, 200);
        const std::string community = idOf(created);
        const std::string body = "ሰላም\r\n\tበረከት";
        QCOMPARE(op(owner, "post", {{"community_id", community}, {"body", body}}).status, 200);
        const OJson feed = op(owner, "feed", {{"community_id", community}, {"offset", 0}}).data()["items"];
        QCOMPARE(feed.size(), 1u);
        // The stored body is compared as it was sent, "\r\n" included. The carriage return is
        // dropped later, when CommunityPost reads the row.
        QCOMPARE(feed[0]["body"], OJson(body));
        QCOMPARE(op(owner, "list", {{"offset", 0}}).data()["items"][0]["description"], OJson("first line\n\tsecond line"));
    }

    // Search finds "%" and "_" as themselves; pages hold exactly 20 rows, newest first.
    void searchAndPaging()
    {
        const QString me = person(QStringLiteral("me@example.com"), QStringLiteral("Me"));
        QVERIFY(!me.isEmpty());
        for (const char *name : {"50% Joy", "Under_score", "Plain"})
            QVERIFY(!person(QString::fromLatin1(name).remove(' ').remove('%') + QStringLiteral("@example.com"), QString::fromLatin1(name)).isEmpty());
        auto found = [&](const char *text) {
            QStringList names;
            const OJson items = op(me, "social_search", {{"search", text}, {"offset", 0}}).data()["items"];
            for (const OJson &row : items)
                names.append(CommunityUser::fromJson(row).name);
            return names;
        };
        // In an SQL LIKE pattern "%" matches any text and "_" any one character. Taken as
        // patterns, either search would find other people too, so a single name shows that they
        // are matched literally.
        QCOMPARE(found("%"), QStringList{QStringLiteral("50% Joy")});
        QCOMPARE(found("_"), QStringList{QStringLiteral("Under_score")});
        // An empty search finds the three others and not the person who searches.
        QCOMPARE(found("").size(), 3);

        OJson posts = OJson::array();
        // The bodies are the numbers 0 to 44 in the order of posting, so the body tells a post's
        // place in time.
        for (int i = 0; i < 45; ++i)
            posts.push_back({{"community", 0}, {"email", "me@example.com"}, {"body", std::to_string(i)}});
        const OJson ids = server().control("POST", QStringLiteral("/control/community/seed"),
                                           {{"communities", {{{"owner", "me@example.com"}, {"name", "C"}}}}, {"posts", posts}})["ids"];
        QStringList bodies;
        // The offsets are 0, 20 and 40, which give pages of 20, 20 and 5 rows, 45 in all.
        for (int offset = 0; offset < 60; offset += 20) {
            const OJson page = op(me, "feed", {{"community_id", ids["communities"][0]}, {"offset", offset}}).data()["items"];
            QCOMPARE(int(page.size()), offset < 40 ? 20 : 5);
            for (const OJson &row : page)
                bodies.append(CommunityPost::fromJson(row).content);
        }
        QCOMPARE(bodies.size(), 45);
        // The newest post, 44, comes first and the oldest, 0, last, so the order holds from the
        // first page to the last.
        QCOMPARE(bodies.first(), QStringLiteral("44"));
        QCOMPARE(bodies.last(), QStringLiteral("0"));
    }
};

// As the class with Q_OBJECT stands in this .cpp, its moc output is included after it, on the next
// line.
VELTRANE_TEST_GUILESS_MAIN(TestCommunityServer)
#include "tst_communityserver.moc"
