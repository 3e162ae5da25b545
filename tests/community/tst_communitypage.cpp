// The community page clicked through its window against the local server: what a signed-out reader
// and a member see, the feed's pages as the list scrolls, filters, a like, the composer (refused,
// published, pending), the comments sheet, and posts whose text looks like markup.

#include "AccountTestEnvironment.h"
#include "CommunityPeople.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "pages/community/CommunityPageState.h"
#include "providers/CommunityProvider.h"
#include "services/AuthService.h"
#include "widgets/common/MessageHost.h"

#include <QQuickItem>
#include <QtTest/QtTest>

namespace {

OJson pageSeedPosts(int count, const char *email = "owner@example.com")
{
    OJson posts = OJson::array();
    for (int i = 0; i < count; ++i)
        posts.push_back({{"community", 0}, {"email", email}, {"body", "post " + std::to_string(i)}});
    return posts;
}

class CommunityWindow : public testsupport::ViewWindow
{
public:
    explicit CommunityWindow(int width = 900, int height = 900)
        : ViewWindow(QStringLiteral("community/CommunityHarness.qml"), width, height)
    {
    }
    void open(const QVariantMap &passage = {})
    {
        call("openCommunity", {passage.isEmpty() ? QVariant() : QVariant(passage)});
        settle();
    }
    CommunityPageState *state() const
    {
        return qobject_cast<CommunityPageState *>(const_cast<CommunityWindow *>(this)->call("pageState").value<QObject *>());
    }
    QString shownMessage() const { return MessageHost::instance().current().value(QStringLiteral("text")).toString(); }
};

} // namespace

class TestCommunityPage : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<testsupport::CommunityPeople> m_people;

    testsupport::CommunityPeople &people() { return *m_people; }
    QList<OJson> sent(const char *op)
    {
        QList<OJson> found;
        for (const testsupport::RecordedRequest &request : m_env.requestsFor(QStringLiteral("community"))) {
            const OJson body = Json::parse(request.body).value_or(OJson());
            if (body.value("op", std::string()) == op)
                found.append(body["args"]);
        }
        return found;
    }

private slots:
    void initTestCase() { QVERIFY2(m_env.startServer(), qPrintable(m_env.server().errorText())); }
    void init()
    {
        QVERIFY(m_env.beginTest());
        m_people = std::make_unique<testsupport::CommunityPeople>(m_env.server());
        MessageHost::instance().resetForTests();
    }
    void cleanup()
    {
        MessageHost::instance().resetForTests();
        m_people.reset();
        m_env.endTest();
    }

    // The owner's feed: 45 posts come in pages at offsets 0, 20 and 40 as the list scrolls, then no
    // more; a filter loads nothing further.
    void feedPages()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(45)}});
        CommunityProvider community(owner.get());
        testsupport::ViewWorld world;
        world.provide(owner.get());
        world.provide(&community);
        CommunityWindow w;
        QVERIFY(w.exposed);
        w.open();
        QTRY_VERIFY(!community.posts().isEmpty());
        QTRY_VERIFY(!community.isSyncing());
        QVERIFY(w.find("communityFab"));
        QVERIFY(w.find("communityComposerLauncher"));
        QCOMPARE(w.find("communityFeedList")->property("count").toInt(), 20);

        QQuickItem *list = w.find("communityFeedList");
        for (int i = 0; i < 60 && community.posts().size() < 45; ++i) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            w.settle();
            QTest::qWait(20);
        }
        QTRY_COMPARE(community.posts().size(), 45);
        QTRY_VERIFY(!community.isLoadingMore());
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        w.settle();
        QTest::qWait(100);
        QList<int> offsets;
        for (const OJson &args : sent("feed"))
            offsets.append(args.value("offset", 0));
        QCOMPARE(offsets, (QList<int>{0, 20, 40}));

        // Filtered: "Prayer Requests" hides everything and loads nothing.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        w.settle();
        QVERIFY(w.click("categoryChip_prayer"));
        QTRY_COMPARE(w.text("postsFoundLine"), QString("0 posts found"));
        QVERIFY(w.find("communityResetFilters"));
        QVERIFY(w.click("communityResetFilters"));
        QTRY_COMPARE(w.find("communityFeedList")->property("count").toInt(), 45);
        QVERIFY(!w.find("postsFoundLine"));
    }

    // A like through the card: one request, the count on that card, no reset of the list.
    void likeAndComment()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(2)}});
        CommunityProvider community(owner.get());
        testsupport::ViewWorld world;
        world.provide(owner.get());
        world.provide(&community);
        CommunityWindow w;
        w.open();
        QTRY_COMPARE(community.posts().size(), 2);
        QTRY_VERIFY(w.find("postLike"));
        QVERIFY(w.click("postLike"));
        QTRY_COMPARE(sent("react").size(), 1);
        QTRY_COMPARE(w.text("postLikeLabel"), QString("1"));

        QVERIFY(w.click("postComment"));
        QTRY_VERIFY(w.find("commentsEmpty"));
        QVERIFY(w.type("commentEditor", "Amen, brother"));
        QVERIFY(w.click("commentSend"));
        QTRY_COMPARE(w.text("commentText0"), QString("Amen, brother"));
        QTRY_COMPARE(w.text("postCommentLabel"), QString("1"));
    }

    // The composer: nothing written is refused under the form; a message is published by the owner.
    void composer()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}});
        CommunityProvider community(owner.get());
        testsupport::ViewWorld world;
        world.provide(owner.get());
        world.provide(&community);
        testsupport::waitFor(community.syncLiveCommunities());
        testsupport::waitFor(community.selectCircle(community.circles().first().id));
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityFab"));
        QVERIFY(w.click("communityFab"));
        QTRY_VERIFY(w.find("composerPublish"));
        QVERIFY(w.find("composerPin"));
        QVERIFY(w.type("composerText", "   "));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.text("composerError"), QString("Write a reflection or attach a verse."));
        QCOMPARE(sent("post").size(), 0);
        QVERIFY(w.type("composerText", "Grace and peace <b>to you</b>"));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.shownMessage(), QString("Post published successfully!"));
        QTRY_VERIFY(!w.find("createPostModal"));
        QTRY_COMPARE(w.text("postContent"), QString("   Grace and peace <b>to you</b>").trimmed());
        QCOMPARE(w.find("postContent")->property("textFormat").toInt(), int(Qt::PlainText));
    }

    // A member's post waits for approval.
    void pendingPost()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        auto member = people().signIn("member@example.com", "Member");
        QVERIFY(owner && member);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}},
                       {"members", {{{"community", 0}, {"email", "member@example.com"}}}}});
        CommunityProvider community(member.get());
        testsupport::ViewWorld world;
        world.provide(member.get());
        world.provide(&community);
        testsupport::waitFor(community.syncLiveCommunities());
        testsupport::waitFor(community.selectCircle(community.circles().first().id));
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityFab"));
        QCOMPARE(w.text("communityFab"), QString("Submit post"));
        QVERIFY(w.click("communityFab"));
        QTRY_VERIFY(w.find("composerPublish"));
        QVERIFY(!w.find("composerPin"));
        QVERIFY(w.type("composerText", "Please pray for my mother"));
        QVERIFY(w.click("composerPublish"));
        QTRY_COMPARE(w.shownMessage(), QString("Your post was submitted and is pending admin approval."));
    }

    // Signed out: the banner, no floating button, the sign-in list on People; a like asks to sign in.
    void signedOut()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(1)}});
        testsupport::waitFor(owner->signOut());

        CommunityProvider community(owner.get());
        testsupport::ViewWorld world;
        world.provide(owner.get());
        world.provide(&community);
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communitySignInBanner"));
        QVERIFY(!w.find("communityFab"));
        QVERIFY(!w.find("communityProfileButton"));
        QVERIFY(!w.find("communityMembersButton")->isEnabled());
        QTRY_VERIFY(w.find("postLike"));
        QVERIFY(w.click("postLike"));
        QTRY_VERIFY(w.find("communitySignInNotice"));
        QCOMPARE(sent("react").size(), 0);
        QVERIFY(w.click("communityTab1"));
        QTRY_VERIFY(w.find("communitySignInList"));
    }

    // A failed load shows the banner; Retry loads again.
    void failureAndRetry()
    {
        auto owner = people().signIn("owner@example.com", "Owner");
        QVERIFY(owner);
        people().seed({{"communities", {{{"owner", "owner@example.com"}, {"name", "Choir"}}}}, {"posts", pageSeedPosts(1)}});
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "list"}, {"status", 503}}));
        CommunityProvider community(owner.get());
        testsupport::ViewWorld world;
        world.provide(owner.get());
        world.provide(&community);
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityErrorBanner"));
        QCOMPARE(w.text("communityEmptyMessage"), QString("Posts are unavailable right now. Use Retry above to reconnect."));
        QVERIFY(w.click("communityRetry"));
        QTRY_VERIFY(!w.find("communityErrorBanner"));
        QTRY_COMPARE(community.posts().size(), 1);
    }
};

VELTRANE_TEST_MAIN(TestCommunityPage)
#include "tst_communitypage.moc"
