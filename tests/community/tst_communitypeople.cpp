// The pages over the community page and the comments sheet, clicked through their windows against
// the local server: a comment edited and deleted (and refused), a person followed, unfollowed and
// added to a community, the owner's role menus and invitation, a group plan joined and a day marked,
// a community plan's label in its card, the followers and following sheet of the account header, and
// each page opening at its list's top.

#include "CommunityPeople.h"
#include "CommunityWindow.h"
#include "TestSupport.h"
#include "l10n/AppMessages.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "providers/ReadingPlanProvider.h"
#include "platform/CredentialStore.h"
#include "services/AuthService.h"

#include <QQuickItem>
#include <QtTest/QtTest>
#include <map>

namespace {

using testsupport::CommunityWindow;

const char *const ownerEmail = "owner@example.com";
const char *const hannaEmail = "hanna@example.com";
const char *const dawitEmail = "dawit@example.com";

OJson refusalFault(const char *op, const char *text)
{
    return {{"path", "/biblesync/sync.php?action=community"}, {"op", op}, {"status", 403}, {"body", {{"ok", false}, {"error", text}}}};
}

// A reading a day (three days unless given).
OJson sharedPlan(int count = 3, const std::string &id = "psalms_together", const std::string &title = "Psalms together")
{
    OJson days = OJson::array();
    for (int day = 1; day <= count; ++day)
        days.push_back({{"day", day}, {"readings", {"Psalm " + std::to_string(day)}}});
    return {{"id", id}, {"title", title}, {"totalDays", count}, {"days", days}};
}

// The shown item of that name takes input.
bool enabledIn(const testsupport::ViewWindow &w, const QString &name)
{
    QQuickItem *item = w.find(name);
    return item && item->isEnabled();
}

// Opens the window on the shown community and goes to its members page; false when the page's button
// never takes input.
bool openMembers(CommunityWindow &w)
{
    w.open();
    if (!QTest::qWaitFor([&w] { return enabledIn(w, QStringLiteral("communityMembersButton")); })
        || !w.click(QStringLiteral("communityMembersButton")))
        return false;
    w.rest();
    return true;
}

// A property of the shown item of that name; invalid when none is shown.
QVariant propertyOf(const testsupport::ViewWindow &w, const QString &name, const char *property)
{
    QQuickItem *item = w.find(name);
    return item ? item->property(property) : QVariant();
}

// The shown text items whose text is exactly that.
QList<QQuickItem *> textItemsWith(const testsupport::ViewWindow &w, const QString &text)
{
    QList<QQuickItem *> found;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->isVisible() && item->property("text").toString() == text)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(w.view.contentItem());
    return found;
}

} // namespace

class TestCommunityPeople : public QObject
{
    Q_OBJECT

    testsupport::AccountTestEnvironment m_env;
    std::unique_ptr<testsupport::CommunityPeople> m_people;
    std::unique_ptr<AuthService> m_viewer;
    std::unique_ptr<testsupport::CommunityViews> m_views;
    CommunityProvider *m_community = nullptr;
    OJson m_ids;

    testsupport::CommunityPeople &people() { return *m_people; }
    QList<OJson> sent(const char *op) { return testsupport::sentCommunityOps(m_env, op); }

    // The owner's group "Choir" with Hanna as a member and one post of the owner's; Dawit is a visible
    // person in no community. The viewer (one of the three) is provided to QML, its communities loaded
    // and "Choir" selected. False when the server refused.
    bool provideWorld(const char *viewer, const OJson &extra = OJson::object())
    {
        std::map<std::string, std::unique_ptr<AuthService>> sessions;
        sessions[ownerEmail] = people().signIn(ownerEmail, "Owner");
        sessions[hannaEmail] = people().signIn(hannaEmail, "Hanna");
        sessions[dawitEmail] = people().signIn(dawitEmail, "Dawit");
        for (const auto &[email, session] : sessions)
            if (!session)
                return false;
        OJson seed = {{"communities", {{{"owner", ownerEmail}, {"name", "Choir"}}}},
                      {"members", {{{"community", 0}, {"email", hannaEmail}}}},
                      {"posts", {{{"community", 0}, {"email", ownerEmail}, {"body", "Welcome"}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            seed[it.key()] = it.value();
        m_ids = people().seed(seed);
        // The viewer's session is the one the credential store holds.
        m_viewer = std::make_unique<AuthService>();
        testsupport::waitFor(CredentialStore::instance().write(AuthService::tokenKey, sessions[viewer]->token().value_or(QString())));
        testsupport::waitFor(m_viewer->init());
        m_views = std::make_unique<testsupport::CommunityViews>(m_viewer.get(), testsupport::CommunityViews::Selected);
        m_community = &m_views->community;
        if (m_community->feed()->circles().isEmpty())
            return false;
        testsupport::waitFor(m_community->people()->refreshSocial(true));
        return m_viewer->token() == sessions[viewer]->token();
    }
    QString choirId() const { return m_community->feed()->circles().first().id; }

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
        AppMessages::instance().setLanguage(QStringLiteral("en"));
        MessageHost::instance().resetForTests();
        m_views.reset();
        m_community = nullptr;
        m_viewer.reset();
        m_people.reset();
        m_env.endTest();
    }

    // The owner's comment through its menu: edited (the editor takes its text, the list the new one),
    // deleted (the count on the card goes back), and both refused (the text at the top, the comment as
    // it was).
    // Comments that fail to load offer "Could not load comments. Retry" and say why above it: an expired
    // session reads otherwise than no connection. Retry loads them.
    void commentsLoadFailure_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("session expired") << "401" << "Your session has expired. Sign in again from your account settings.";
        QTest::newRow("no connection") << "cut" << "Could not connect. Check your internet connection and try again.";
    }
    void commentsLoadFailure()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        QVERIFY(provideWorld(ownerEmail, {{"comments", {{{"post", 0}, {"email", ownerEmail}, {"body", "First words"}}}}}));
        CommunityWindow w;
        w.open();
        QTRY_COMPARE(w.text("postCommentLabel"), QString("1"));
        OJson injected{{"path", "/biblesync/sync.php?action=community"}, {"op", "comments"}};
        if (fault == "401")
            injected["status"] = 401;
        else
            injected.update(OJson{{"status", 200}, {"body", {{"ok", true}}}, {"closeAfterBytes", 0}});
        QVERIFY(m_env.server().inject(injected));
        QVERIFY(w.click("postComment"));
        QTRY_VERIFY(w.find("commentsRetry"));
        QCOMPARE(w.text("commentsRetry"), QString("Could not load comments. Retry"));
        QCOMPARE(w.text("commentsError"), reason);
        QVERIFY(w.click("commentsRetry"));
        QTRY_COMPARE(w.text("commentText0"), QString("First words"));
        QVERIFY(!w.find("commentsRetry") && !w.find("commentsError"));
    }

    void commentEditAndDelete_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("countLabel");
        QTest::newRow("edit") << "commentEdit0" << "" << QStringList{"First words, amended"} << "1";
        QTest::newRow("edit refused") << "commentEdit0" << "You cannot edit comments in this community." << QStringList{"First words"}
                                      << "1";
        QTest::newRow("delete") << "commentDelete0" << "" << QStringList{} << "Comment";
        QTest::newRow("delete refused") << "commentDelete0" << "Comments are restricted to channel admins or group members."
                                        << QStringList{"First words"} << "1";
    }
    void commentEditAndDelete()
    {
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QStringList, shown);
        QFETCH(QString, countLabel);
        QVERIFY(provideWorld(ownerEmail, {{"comments", {{{"post", 0}, {"email", ownerEmail}, {"body", "First words"}}}}}));
        CommunityWindow w;
        w.open();
        QTRY_COMPARE(w.text("postCommentLabel"), QString("1"));
        QVERIFY(w.click("postComment"));
        QTRY_COMPARE(w.text("commentText0"), QString("First words"));
        const bool editing = action.startsWith("commentEdit");
        if (!refusal.isEmpty())
            QVERIFY(m_env.server().inject(refusalFault(editing ? "edit_comment" : "delete_comment", qPrintable(refusal))));
        QVERIFY(w.click("commentMenu0"));
        QTRY_VERIFY(w.find(action));
        QVERIFY(w.click(action));
        if (editing) {
            QTRY_COMPARE(w.text("commentEditor"), QString("First words"));
            QVERIFY(w.find("commentCancelEdit"));
            QVERIFY(w.type("commentEditor", ", amended"));
            QVERIFY(w.click("commentSend"));
            QTRY_COMPARE(sent("edit_comment").size(), 1);
            QCOMPARE(QString::fromStdString(sent("edit_comment").first().value("body", std::string())), QString("First words, amended"));
        } else {
            QTRY_COMPARE(sent("delete_comment").size(), 1);
        }
        if (refusal.isEmpty()) {
            QTRY_COMPARE(w.text("commentsError"), QString("<no commentsError>"));
        } else {
            QTRY_COMPARE(w.text("commentsError"), refusal);
            if (editing) // the editor keeps what was written
                QCOMPARE(w.text("commentEditor"), QString("First words, amended"));
        }
        QTRY_VERIFY(enabledIn(w, "commentSend"));
        const auto texts = [&w] {
            QStringList found;
            for (int i = 0; w.find(QStringLiteral("commentText%1").arg(i)); ++i)
                found.append(w.text(QStringLiteral("commentText%1").arg(i)));
            return found;
        };
        QTRY_COMPARE(texts(), shown);
        if (shown.isEmpty())
            QTRY_VERIFY(w.find("commentsEmpty"));
        QTRY_COMPARE(w.text("postCommentLabel"), countLabel);
    }

    // A person's page, its follow button before and after a click, and what was sent; a refused follow
    // leaves the button as it was and says why.
    void followAndUnfollow_data()
    {
        QTest::addColumn<QString>("follows"); // "" none, "me" the person follows the viewer, "both" friends
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("after");
        QTest::newRow("follow") << "" << "" << "Follow" << "social_follow" << "Following";
        QTest::newRow("follow back") << "me" << "" << "Follow back" << "social_follow" << "Friends";
        QTest::newRow("unfollow a friend") << "both" << "" << "Friends" << "social_unfollow" << "Follow back";
        QTest::newRow("follow refused") << "" << "You cannot follow this person." << "Follow" << "social_follow" << "Follow";
    }
    void followAndUnfollow()
    {
        QFETCH(QString, follows);
        QFETCH(QString, refusal);
        QFETCH(QString, before);
        QFETCH(QString, op);
        QFETCH(QString, after);
        OJson follow = OJson::array();
        if (!follows.isEmpty())
            follow.push_back({{"from", dawitEmail}, {"to", ownerEmail}});
        if (follows == "both")
            follow.push_back({{"from", ownerEmail}, {"to", dawitEmail}});
        QVERIFY(provideWorld(ownerEmail, {{"follows", follow}}));
        CommunityWindow w;
        w.open();
        w.openLink("openPerson", {people().id(dawitEmail), "Dawit", "", "member"});
        QTRY_VERIFY(w.find("communityPersonPage"));
        QTRY_COMPARE(w.text("personFollow"), before);
        QCOMPARE(w.text("communitySubpageTitle"), QString("Dawit"));
        if (!refusal.isEmpty())
            QVERIFY(m_env.server().inject(refusalFault(qPrintable(op), qPrintable(refusal))));
        QVERIFY(w.click("personFollow"));
        QTRY_COMPARE(sent(qPrintable(op)).size(), 1);
        QCOMPARE(QString::fromStdString(sent(qPrintable(op)).first().value("user_id", std::string())), people().id(dawitEmail));
        if (!refusal.isEmpty())
            QTRY_COMPARE(w.shownMessage(), refusal);
        QTRY_VERIFY(enabledIn(w, "personFollow"));
        QTRY_COMPARE(w.text("personFollow"), after);
    }

    // The People tab lists the people with their follow buttons; a tap opens the person's page.
    void peopleTab()
    {
        QVERIFY(provideWorld(ownerEmail, {{"follows", {{{"from", dawitEmail}, {"to", ownerEmail}}}}}));
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityTab1"));
        QVERIFY(w.click("communityTab1"));
        QTRY_VERIFY(w.find("personRow0"));
        QVERIFY(w.click("personRow0"));
        w.rest();
        QTRY_VERIFY(w.find("communityPersonPage"));
    }

    // The People tab's badge counts the requests not yet answered: following the person back answers
    // one, and the badge goes at once.
    void followingBackAnswersTheRequest()
    {
        QVERIFY(provideWorld(ownerEmail, {{"follows", {{{"from", dawitEmail}, {"to", ownerEmail}}}}}));
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("communityRequestBadge"));
        QVERIFY(w.click("communityTab1"));
        QTRY_VERIFY(w.find("personRow0"));
        w.rest();
        // Dawit's row: the one that offers to follow back.
        QQuickItem *follow = nullptr;
        for (int row = 0; !follow && w.find(QStringLiteral("personRow%1").arg(row)); ++row) {
            QQuickItem *button = w.findWithin(w.find(QStringLiteral("personRow%1").arg(row)), "followButton");
            if (button && button->property("text").toString() == QLatin1String("Follow back"))
                follow = button;
        }
        QVERIFY(follow);
        QVERIFY(w.click(follow));
        QTRY_COMPARE(sent("social_follow").size(), 1);
        QTRY_VERIFY(!w.find("communityRequestBadge"));
        QVERIFY(m_community->people()->pendingRequests().isEmpty());
    }

    // The leave and delete confirmations name the community in their titles; "Cancel" leaves everything
    // as it was, the confirmation sends the change.
    void confirmations_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("sends");
        const QStringList toDelete{"communitySettingsButton", "settingsDelete"};
        QTest::newRow("leave, cancelled") << hannaEmail << QStringList{"communityLeaveButton"} << "Leave Choir?" << "leaveCancel"
                                          << "leave" << false;
        QTest::newRow("delete, cancelled") << ownerEmail << toDelete << "Delete Choir?" << "deleteCommunityCancel"
                                           << "delete_community" << false;
        QTest::newRow("delete") << ownerEmail << toDelete << "Delete Choir?" << "deleteCommunityConfirm" << "delete_community" << true;
    }
    void confirmations()
    {
        QFETCH(QString, viewer);
        QFETCH(QStringList, clicks);
        QFETCH(QString, title);
        QFETCH(QString, answer);
        QFETCH(QString, op);
        QFETCH(bool, sends);
        QVERIFY(provideWorld(qPrintable(viewer)));
        CommunityWindow w;
        w.open();
        for (const QString &name : clicks) {
            QTRY_VERIFY(enabledIn(w, name));
            QVERIFY(w.click(name));
        }
        QTRY_VERIFY(w.find(answer));
        QTRY_VERIFY(!textItemsWith(w, title).isEmpty());
        QVERIFY(w.click(answer));
        QTRY_VERIFY(!w.find(answer));
        QTRY_COMPARE(sent(qPrintable(op)).size(), sends ? 1 : 0);
        if (op == "delete_community" && sends) {
            QTRY_VERIFY(!w.find("communitySettingsDialog"));
            QTRY_VERIFY(m_community->feed()->circles().isEmpty());
        }
    }

    // While another action is under way "Leave community" is off: a click on it does nothing, and does
    // not fall through to the community's tile behind it (which opens its timeline).
    void leaveWhileBusy()
    {
        QVERIFY(provideWorld(hannaEmail));
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(enabledIn(w, "communityLeaveButton"));
        QTRY_VERIFY(w.find("postLike"));
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "react"}, {"delayMs", 3000}}));
        QVERIFY(w.click("postLike"));
        QTRY_VERIFY(!enabledIn(w, "communityLeaveButton"));
        QVERIFY(w.click("communityLeaveButton"));
        w.rest();
        QVERIFY(!w.find("communityTimelinePage"));
        QVERIFY(!w.find("leaveCancel"));
        QTRY_VERIFY_WITH_TIMEOUT(enabledIn(w, "communityLeaveButton"), 10000);
        QVERIFY(w.click("communityLeaveButton"));
        QTRY_VERIFY(w.find("leaveCancel"));
    }

    // A person's followers or following that fail to load show the failure and "Try again", with no
    // count line; trying again loads them.
    void personListFailure_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("title");
        QTest::newRow("followers") << "personFollowers" << "social_followers" << QString::fromUtf8("Dawit\u2019s Followers");
        QTest::newRow("following") << "personFollowing" << "social_following" << QString::fromUtf8("Dawit\u2019s Following");
    }
    void personListFailure()
    {
        QFETCH(QString, tile);
        QFETCH(QString, op);
        QFETCH(QString, title);
        QVERIFY(provideWorld(ownerEmail, {{"follows", {{{"from", hannaEmail}, {"to", dawitEmail}}, {{"from", dawitEmail}, {"to", hannaEmail}}}}}));
        CommunityWindow w;
        w.open();
        w.openLink("openPerson", {people().id(dawitEmail), "Dawit", "", "member"});
        QTRY_VERIFY(enabledIn(w, tile));
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", op.toStdString()}, {"status", 503}}));
        const qsizetype before = sent(qPrintable(op)).size();
        QVERIFY(w.click(tile));
        QTRY_VERIFY(w.find("userListRetry"));
        QCOMPARE(w.text("userListTitle"), title);
        QCOMPARE(w.text("userListRetry"), QString("Try again"));
        QCOMPARE(w.text("userListError"), QString("Communities are not available yet. Please try again later."));
        QVERIFY(!w.find("userListCount"));
        QVERIFY(!w.find("userListEmpty") && !w.find("userRow0"));
        QVERIFY(w.click("userListRetry"));
        QTRY_COMPARE(propertyOf(w, "userRow0", "name").toString(), QString("Hanna"));
        QCOMPARE(w.text("userListCount"), QString("1 account"));
        QVERIFY(!w.find("userListError") && !w.find("userListRetry"));
        QCOMPARE(sent(qPrintable(op)).size(), before + 2);
    }

    // A tap on a post's author opens their page with their posts; back leaves it, and the cards go with
    // the page without a word in the log.
    void personPageFromAPost()
    {
        QVERIFY(provideWorld(hannaEmail));
        CommunityWindow w;
        w.open();
        QTRY_VERIFY(w.find("postAuthor"));
        QVERIFY(w.click("postAuthor"));
        w.rest();
        QTRY_VERIFY(w.find("communityPersonPage"));
        QTRY_COMPARE(w.text("communitySubpageTitle"), QString("Owner"));
        QTRY_VERIFY(w.findWithin(w.find("personPostList"), "postCard"));
        QCOMPARE(w.findWithin(w.find("personPostList"), "postContent")->property("text").toString(), QString("Welcome"));
        QVERIFY(w.click("communitySubpageBack"));
        w.rest();
        QTRY_VERIFY(!w.find("communityPersonPage"));
        QTRY_VERIFY(w.find("postAuthor"));
    }

    // "Add to community" lists the viewer's communities; a tap adds the person and closes the sheet.
    // The viewer's own page has neither button.
    void addToCommunity()
    {
        QVERIFY(provideWorld(ownerEmail));
        CommunityWindow w;
        w.open();
        w.openLink("openPerson", {people().id(dawitEmail), "Dawit", "", "member"});
        QTRY_VERIFY(w.find("personAddToCommunity"));
        QVERIFY(w.click("personAddToCommunity"));
        QTRY_VERIFY(w.find("addToCommunity0"));
        QVERIFY(w.click("addToCommunity0"));
        QTRY_COMPARE(sent("add_member").size(), 1);
        const OJson args = sent("add_member").first();
        QCOMPARE(QString::fromStdString(args.value("user_id", std::string())), people().id(dawitEmail));
        QCOMPARE(QString::fromStdString(args.value("community_id", std::string())), choirId());
        QTRY_VERIFY(!w.find("addToCommunitySheet"));
        QTRY_VERIFY(!m_community->feed()->isSyncing());
        QTRY_COMPARE(m_community->feed()->circles().first().memberCount, 3);

        w.openLink("openPerson", {people().id(ownerEmail), "Owner", "", "admin"});
        QTRY_COMPARE(w.text("communitySubpageTitle"), QString("Owner"));
        QTRY_VERIFY(w.find("personFollowers"));
        QVERIFY(!w.find("personFollow"));
        QVERIFY(!w.find("personAddToCommunity"));
    }

    // The members page: the owner's role menus on the others' rows (not the owner's), a role chosen
    // (and refused), and the invitation code; a member sees neither.
    void memberRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("shownRole");
        QTest::newRow("moderator") << "moderator" << "" << "moderator";
        QTest::newRow("admin") << "admin" << "" << "admin";
        QTest::newRow("member again") << "member" << "" << "member";
        QTest::newRow("refused") << "admin" << "Only the owner can change roles." << "member";
    }
    void memberRoles()
    {
        QFETCH(QString, role);
        QFETCH(QString, refusal);
        QFETCH(QString, shownRole);
        QVERIFY(provideWorld(ownerEmail));
        CommunityWindow w;
        QVERIFY(openMembers(w));
        QTRY_VERIFY(w.find("memberRow1"));
        QCOMPARE(w.text("communitySubpageTitle"), QString("Community members"));
        const auto rowOf = [&w](const QString &name) {
            for (int i = 0; QQuickItem *row = w.find(QStringLiteral("memberRow%1").arg(i)); ++i)
                if (row->property("name").toString() == name)
                    return i;
            return -1;
        };
        const int owner = rowOf("Owner");
        const int hanna = rowOf("Hanna");
        QVERIFY(owner >= 0 && hanna >= 0);
        QVERIFY(!w.find(QStringLiteral("memberRoleMenu%1").arg(owner)));
        if (!refusal.isEmpty())
            QVERIFY(m_env.server().inject(refusalFault("set_member_role", qPrintable(refusal))));
        QVERIFY(w.click(QStringLiteral("memberRoleMenu%1").arg(hanna)));
        const QString choice = QStringLiteral("memberRole_%1%2").arg(role).arg(hanna);
        QTRY_VERIFY(w.find(choice));
        QCOMPARE(w.text(choice), role);
        QVERIFY(w.click(choice));
        QTRY_COMPARE(sent("set_member_role").size(), 1);
        QCOMPARE(QString::fromStdString(sent("set_member_role").first().value("role", std::string())), role);
        if (!refusal.isEmpty())
            QTRY_COMPARE(w.shownMessage(), refusal);
        QTRY_VERIFY(!m_community->feed()->isSyncing());
        QTRY_COMPARE(propertyOf(w, QStringLiteral("memberRow%1").arg(rowOf("Hanna")), "role").toString(), shownRole);
    }

    void invitation()
    {
        QVERIFY(provideWorld(ownerEmail));
        CommunityWindow w;
        QVERIFY(openMembers(w));
        QTRY_VERIFY(w.find("membersCreateInvitation"));
        QVERIFY(w.click("membersCreateInvitation"));
        QTRY_VERIFY(w.find("invitationCode"));
        QCOMPARE(sent("invite").size(), 1);
        const QString code = w.text("invitationCode");
        QVERIFY(code.size() >= 6);
        QVERIFY(w.click("invitationDone"));
        QTRY_VERIFY(!w.find("invitationCode"));
        // The code lets Dawit in.
        const OJson joined = people().call(dawitEmail, "join", {{"code", code.toStdString()}});
        QVERIFY2(joined.value("ok", false), joined.dump().c_str());
    }

    void membersSeenByAMember()
    {
        QVERIFY(provideWorld(hannaEmail));
        CommunityWindow w;
        QVERIFY(openMembers(w));
        QTRY_VERIFY(w.find("memberRow1"));
        QVERIFY(!w.find("membersCreateInvitation"));
        QVERIFY(!w.find("memberRoleMenu0"));
        QVERIFY(!w.find("memberRoleMenu1"));
        QVERIFY(w.click("memberRow0"));
        QTRY_VERIFY(w.find("communityPersonPage"));
    }

    // A plan the owner shared with "Choir": Hanna joins it (it becomes one of her reading plans), ticks
    // day 1 (the progress line follows) and unticks it again; a refused mark leaves the day unticked.
    void groupPlan_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("marked") << "";
        QTest::newRow("mark refused") << "Join this reading plan first.";
    }
    void groupPlan()
    {
        QFETCH(QString, refusal);
        QVERIFY(provideWorld(hannaEmail));
        const OJson started = people().call(ownerEmail, "group_start", {{"community_id", choirId().toStdString()}, {"plan", sharedPlan()}});
        const QString groupId = QString::fromStdString(started["data"].value("id", std::string()));
        QVERIFY2(!groupId.isEmpty(), started.dump().c_str());
        ReadingPlanProvider plans([this](QString id, int day, bool complete) { return m_community->groups()->markGroupDay(std::move(id), day, complete); });
        m_views->world.provide(&plans);
        CommunityWindow w;
        w.open();
        w.openLink("openGroupPlan", {groupId, "Psalms together"});
        QTRY_COMPARE(w.text("groupPlanProgress"), QString("Read together · 0/3 days completed"));
        QCOMPARE(w.text("communitySubpageTitle"), QString("Psalms together"));
        QVERIFY(!enabledIn(w, "groupPlanDayCheck0"));
        QVERIFY(!w.find("groupPlanOpenInPlans"));

        QVERIFY(w.click("groupPlanJoin"));
        QTRY_VERIFY(w.find("groupPlanOpenInPlans"));
        QCOMPARE(sent("group_join").size(), 1);
        QTRY_VERIFY(plans.isPlanActive("custom_group_" + groupId));
        QTRY_VERIFY(enabledIn(w, "groupPlanDayCheck0"));

        if (!refusal.isEmpty())
            QVERIFY(m_env.server().inject(refusalFault("group_complete", qPrintable(refusal))));
        QVERIFY(w.click("groupPlanDayCheck0"));
        QTRY_COMPARE(sent("group_complete").size(), 1);
        const OJson mark = sent("group_complete").first();
        QCOMPARE(mark.value("day", 0), 1);
        QCOMPARE(mark.value("complete", false), true);
        if (!refusal.isEmpty()) {
            QTRY_COMPARE(w.shownMessage(), refusal);
            QTRY_VERIFY(enabledIn(w, "groupPlanDayCheck0"));
            QCOMPARE(w.text("groupPlanProgress"), QString("Read together · 0/3 days completed"));
            return;
        }
        QTRY_COMPARE(w.text("groupPlanProgress"), QString("Read together · 1/3 days completed"));
        QTRY_VERIFY(propertyOf(w, "groupPlanDayCheck0", "checked").toBool());
        QTRY_VERIFY(enabledIn(w, "groupPlanDayCheck0"));
        QVERIFY(plans.activePlans().find("custom_group_" + groupId)->completed.contains(1));

        QVERIFY(w.click("groupPlanDayCheck0"));
        QTRY_COMPARE(sent("group_complete").size(), 2);
        QCOMPARE(sent("group_complete").last().value("complete", true), false);
        QTRY_COMPARE(w.text("groupPlanProgress"), QString("Read together · 0/3 days completed"));
    }

    // A plan shared with the community: its card in the Reading Plans tab says "Community Cohort" inside
    // its pill and inside the card, in a wide and a narrow window, beside a short and a long title.
    void cohortLabelLiesInItsCard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("title");
        const QString longTitle = QStringLiteral("Psalms, Proverbs and the wisdom of the whole of the Old Testament together");
        for (const QSize size : {QSize(1280, 720), QSize(420, 900)}) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow(name + ", short title") << size << QStringLiteral("Psalms");
            QTest::newRow(name + ", long title") << size << longTitle;
        }
    }
    void cohortLabelLiesInItsCard()
    {
        QFETCH(QSize, size);
        QFETCH(QString, title);
        QVERIFY(provideWorld(hannaEmail));
        OJson plan = sharedPlan();
        plan["title"] = title.toStdString();
        const OJson started = people().call(ownerEmail, "group_start", {{"community_id", choirId().toStdString()}, {"plan", plan}});
        QVERIFY2(started.value("ok", false), started.dump().c_str());
        testsupport::waitFor(m_community->people()->refreshSocial(true));
        CommunityWindow w(size.width(), size.height());
        w.open();
        QTRY_VERIFY(enabledIn(w, "communityTab2"));
        QVERIFY(w.click("communityTab2"));
        QTRY_VERIFY(w.find("groupPlanCard0"));
        w.settle();
        const QList<QQuickItem *> labels = textItemsWith(w, QStringLiteral("Community Cohort"));
        QCOMPARE(labels.size(), 1);
        QQuickItem *label = labels.first();
        QVERIFY(w.shownWithin(label, label->parentItem())); // its pill
        QVERIFY(w.shownWithin(label, w.find("groupPlanCard0")));
    }

    // A page opens at the top of its list, also after another page of its kind was scrolled down and
    // left: a community's feed, a person's posts, a group plan's days, a post's comments.
    void pagesOpenAtTheirTop_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        for (const auto &[width, height] : {std::pair(1280, 720), std::pair(420, 900)}) {
            const QString size = QStringLiteral(" %1x%2").arg(width).arg(height);
            QTest::newRow(qPrintable("community feed" + size)) << "openTimeline" << "timelineList" << width << height;
            QTest::newRow(qPrintable("person" + size)) << "openPerson" << "personPostList" << width << height;
            QTest::newRow(qPrintable("group plan" + size)) << "openGroupPlan" << "groupPlanDays" << width << height;
            QTest::newRow(qPrintable("comments" + size)) << "comments" << "commentsList" << width << height;
        }
    }
    void pagesOpenAtTheirTop()
    {
        QFETCH(QString, kind);
        QFETCH(QString, listName);
        QFETCH(int, width);
        QFETCH(int, height);
        // Two communities of the owner's, each with posts of the owner's and Hanna's.
        OJson posts = OJson::array();
        for (int community = 0; community < 2; ++community)
            for (const char *email : {ownerEmail, hannaEmail})
                for (int i = 0; i < 15; ++i)
                    posts.push_back({{"community", community}, {"email", email}, {"body", "post " + std::to_string(i)}});
        // Every post with comments enough to scroll.
        OJson comments = OJson::array();
        for (int post = 0; post < 60; ++post)
            for (int i = 0; i < 20; ++i)
                comments.push_back({{"post", post}, {"email", hannaEmail}, {"body", "comment " + std::to_string(i)}});
        QVERIFY(provideWorld(ownerEmail, {{"communities", {{{"owner", ownerEmail}, {"name", "Choir"}}, {{"owner", ownerEmail}, {"name", "Band"}}}},
                                          {"posts", posts}, {"comments", comments}}));
        QTRY_COMPARE(m_community->feed()->circles().size(), 2);
        // What the two pages of the kind open on.
        QList<QVariantList> pages;
        if (kind == u"openTimeline") {
            for (const auto &circle : m_community->feed()->circles())
                pages.append({circle.id, circle.name});
        } else if (kind == u"openPerson") {
            pages.append({people().id(ownerEmail), "Owner", "", "admin"});
            pages.append({people().id(hannaEmail), "Hanna", "", "member"});
        } else {
            for (const char *title : {"Psalms", "Proverbs"}) {
                const OJson started = people().call(ownerEmail, "group_start",
                                                    {{"community_id", choirId().toStdString()}, {"plan", sharedPlan(30, title, title)}});
                const QString groupId = QString::fromStdString(started["data"].value("id", std::string()));
                QVERIFY2(!groupId.isEmpty(), started.dump().c_str());
                pages.append({groupId, title});
            }
        }
        ReadingPlanProvider plans([this](QString id, int day, bool complete) { return m_community->groups()->markGroupDay(std::move(id), day, complete); });
        m_views->world.provide(&plans);
        CommunityWindow w(width, height);
        QVERIFY(w.exposed);
        w.open();
        QQuickItem *list = nullptr;
        const auto atTop = [&list] { return std::abs(list->property("contentY").toDouble() - list->property("originY").toDouble()) < 1; };
        for (int page = 0; page < 2; ++page) {
            if (kind == u"comments") {
                // The comment button of the feed's first or second post.
                QTRY_VERIFY(w.findAll("postComment").size() > page);
                QVERIFY(w.clickShown(w.findAll("postComment").at(page)));
            } else {
                w.openLink(qPrintable(kind), pages.at(page));
            }
            QTRY_VERIFY((list = w.find(listName)));
            // Loaded: more rows than the page shows.
            QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() > 0
                                         && list->property("contentHeight").toDouble() > list->property("height").toDouble() + 200,
                                     10000);
            QTest::qWait(300); // what the load still places (headers, pictures)
            w.settle();
            QVERIFY2(atTop(), qPrintable(QStringLiteral("page %1 opened at %2, its top at %3")
                                             .arg(page)
                                             .arg(list->property("contentY").toDouble())
                                             .arg(list->property("originY").toDouble())));
            if (page == 1)
                break;
            // Scrolled down, then left.
            const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            for (int tries = 0; tries < 5 && list->property("contentY").toDouble() < list->property("originY").toDouble() + 200; ++tries) {
                w.wheel(middle, -5);
                QTRY_VERIFY_WITH_TIMEOUT(!list->property("moving").toBool(), 20000);
            }
            QVERIFY(list->property("contentY").toDouble() > list->property("originY").toDouble() + 200);
            if (kind == u"comments") {
                w.key(Qt::Key_Escape);
            } else {
                QVERIFY(w.click("communitySubpageBack"));
                w.rest();
            }
            QTRY_VERIFY(!w.find(listName));
        }
    }

    // The account header's Followers and Following tiles open the sheet of the viewer's followers or
    // followed accounts: its title, the count of all accounts, the rows a search leaves, the follow
    // button of each row, and the texts for none and for no match.
    void followersSheet_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<bool>("withFollows");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("rows"); // "name: button"
        QTest::addColumn<QString>("note");     // the empty or no-match text
        QTest::newRow("followers") << "followersTile" << true << "" << "Followers" << "2 accounts"
                                   << QStringList{"Dawit: Follow back", "Hanna: Friends"} << "";
        QTest::newRow("following") << "followingTile" << true << "" << "Following" << "1 account" << QStringList{"Hanna: Friends"}
                                   << "";
        QTest::newRow("search by name") << "followersTile" << true << "  HAN" << "Followers" << "2 accounts"
                                        << QStringList{"Hanna: Friends"} << "";
        QTest::newRow("no match") << "followersTile" << true << "zzz" << "Followers" << "2 accounts" << QStringList{}
                                  << "No users matching \"zzz\"";
        QTest::newRow("none") << "followingTile" << false << "" << "Following" << "0 accounts" << QStringList{} << "No accounts yet";
    }
    void followersSheet()
    {
        QFETCH(QString, tile);
        QFETCH(bool, withFollows);
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, count);
        QFETCH(QStringList, rows);
        QFETCH(QString, note);
        OJson follows = OJson::array();
        if (withFollows)
            follows = {{{"from", dawitEmail}, {"to", ownerEmail}}, {{"from", hannaEmail}, {"to", ownerEmail}}, {{"from", ownerEmail}, {"to", hannaEmail}}};
        QVERIFY(provideWorld(ownerEmail, {{"follows", follows}}));
        testsupport::ViewWindow w(QStringLiteral("community/AccountHeaderHarness.qml"), 420, 860);
        QVERIFY(w.exposed);
        QTRY_VERIFY(enabledIn(w, tile));
        QVERIFY(w.click(tile));
        QTRY_VERIFY(w.find("userListTitle"));
        QTRY_COMPARE(w.text("userListCount"), count);
        QCOMPARE(w.text("userListTitle"), title);
        if (!query.isEmpty())
            QVERIFY(w.type("userListSearch", query));
        QStringList shown;
        const auto collect = [&w, &shown] {
            shown.clear();
            for (int i = 0; QQuickItem *row = w.find(QStringLiteral("userRow%1").arg(i)); ++i)
                shown.append(row->property("name").toString() + ": " + w.text(QStringLiteral("userRowFollow%1").arg(i)));
            shown.sort();
            return shown;
        };
        QTRY_COMPARE(collect(), rows);
        if (note.isEmpty()) {
            QVERIFY(!w.find("userListEmpty") && !w.find("userListNoMatch"));
        } else {
            QTRY_COMPARE(w.find("userListEmpty") ? w.text("userListEmpty") : w.text("userListNoMatch"), note);
        }
    }

    // The viewer's followers or following that a refresh could not read are not shown as no accounts:
    // the sheet asks again when it opens and, failing, says why, with "Try again", which asks again.
    void followersSheetFailure_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("count");
        QTest::newRow("followers") << "followersTile" << "social_followers" << "2 accounts";
        QTest::newRow("following") << "followingTile" << "social_following" << "1 account";
    }
    void followersSheetFailure()
    {
        QFETCH(QString, tile);
        QFETCH(QString, op);
        QFETCH(QString, count);
        const OJson follows = {{{"from", dawitEmail}, {"to", ownerEmail}}, {{"from", hannaEmail}, {"to", ownerEmail}},
                               {{"from", ownerEmail}, {"to", hannaEmail}}};
        QVERIFY(provideWorld(ownerEmail, {{"follows", follows}}));
        // The refresh fails, and so does the one the sheet makes when it opens after a failure.
        QVERIFY(m_env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", op.toStdString()}, {"status", 503}, {"count", 2}}));
        testsupport::waitFor(m_community->people()->refreshSocial(true));
        testsupport::ViewWindow w(QStringLiteral("community/AccountHeaderHarness.qml"), 420, 860);
        QVERIFY(w.exposed);
        QTRY_VERIFY(enabledIn(w, tile));
        QVERIFY(w.click(tile));
        QTRY_VERIFY(w.find("userListRetry"));
        QCOMPARE(w.text("userListError"), QString("Communities are not available yet. Please try again later."));
        QVERIFY(!w.find("userListCount") && !w.find("userListEmpty"));
        const qsizetype before = sent(qPrintable(op)).size();
        QVERIFY(w.click("userListRetry"));
        QTRY_COMPARE(w.text("userListCount"), count);
        QVERIFY(!w.find("userListError") && !w.find("userListRetry"));
        QCOMPARE(sent(qPrintable(op)).size(), before + 1);
    }

    // In Amharic the People tab keeps its English texts, the follow buttons among them, while the
    // followers sheet labels its buttons in Amharic.
    void amharicFollowButtons()
    {
        QVERIFY(provideWorld(ownerEmail, {{"follows", {{{"from", dawitEmail}, {"to", ownerEmail}}}}}));
        AppMessages::instance().setLanguage(QStringLiteral("am"));
        {
            CommunityWindow w;
            w.open();
            QTRY_VERIFY(w.find("communityTab1"));
            QVERIFY(w.click("communityTab1"));
            QTRY_VERIFY(w.find("personRow1"));
            QVERIFY(!textItemsWith(w, "Follow back").isEmpty() && !textItemsWith(w, "Follow").isEmpty());
            QVERIFY(textItemsWith(w, QString::fromUtf8("ይከተሉ")).isEmpty() && textItemsWith(w, QString::fromUtf8("ተከተል")).isEmpty());
            QCOMPARE(w.foreignTexts(), QString());
        }
        testsupport::ViewWindow w(QStringLiteral("community/AccountHeaderHarness.qml"), 420, 860);
        QTRY_VERIFY(enabledIn(w, "followersTile"));
        QVERIFY(w.click("followersTile"));
        QTRY_COMPARE(w.text("userRowFollow0"), QString::fromUtf8("ይከተሉ"));
        QCOMPARE(w.text("userListTitle"), QString::fromUtf8("ተከታዮች"));
    }

    // The own profile dialog sets its Followers, Following and Posts counts side by side, each number
    // and word inside the dialog and clear of the others, wide and narrow, in English and Amharic.
    void profileCountsStandApart_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        QTest::newRow("wide, English") << 900 << "en";
        QTest::newRow("narrow, English") << 420 << "en";
        QTest::newRow("wide, Amharic") << 900 << "am";
        QTest::newRow("narrow, Amharic") << 420 << "am";
    }
    void profileCountsStandApart()
    {
        QFETCH(int, width);
        QFETCH(QString, language);
        AppMessages::instance().setLanguage(language);
        QVERIFY(provideWorld(ownerEmail, {{"follows", {{{"from", dawitEmail}, {"to", ownerEmail}}, {{"from", hannaEmail}, {"to", ownerEmail}}}}}));
        CommunityWindow w(width, 900);
        w.open();
        QTRY_VERIFY(enabledIn(w, "communityProfileButton"));
        QVERIFY(w.click("communityProfileButton"));
        QTRY_VERIFY(w.find("profilePosts"));
        // The dialog's own item: the overlay's child that holds the counts.
        QQuickItem *dialog = w.find("profilePosts");
        while (dialog->parentItem() && !dialog->parentItem()->inherits("QQuickOverlay"))
            dialog = dialog->parentItem();
        QTRY_COMPARE(dialog->opacity(), 1.0);
        const QRectF dialogArea = dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()));
        QList<QPair<QString, QRectF>> texts;
        for (const char *name : {"profileFollowers", "profileFollowing", "profilePosts"}) {
            QQuickItem *stat = w.find(name);
            QVERIFY2(stat, name);
            for (QQuickItem *text : stat->findChildren<QQuickItem *>())
                if (text->inherits("QQuickText") && text->isVisible())
                    texts.append({text->property("text").toString(), text->mapRectToScene(QRectF(0, 0, text->width(), text->height()))});
        }
        QCOMPARE(texts.size(), 6);
        for (int i = 0; i < texts.size(); ++i) {
            QVERIFY2(dialogArea.contains(texts[i].second), qPrintable(texts[i].first));
            for (int j = i + 1; j < texts.size(); ++j)
                QVERIFY2(!texts[i].second.intersects(texts[j].second), qPrintable(texts[i].first + " over " + texts[j].first));
        }
    }

    // Following back from the sheet: the row shows "Friends" once the change has run.
    void followersSheetActions()
    {
        QVERIFY(provideWorld(ownerEmail, {{"follows", {{{"from", dawitEmail}, {"to", ownerEmail}}}}}));
        testsupport::ViewWindow w(QStringLiteral("community/AccountHeaderHarness.qml"), 420, 860);
        QTRY_VERIFY(enabledIn(w, "followersTile"));
        QVERIFY(w.click("followersTile"));
        QTRY_COMPARE(w.text("userRowFollow0"), QString("Follow back"));
        QVERIFY(w.click("userRowFollow0"));
        QTRY_COMPARE(sent("social_follow").size(), 1);
        QTRY_COMPARE(w.text("userRowFollow0"), QString("Friends"));
        QVERIFY(enabledIn(w, "userRowFollow0"));
    }
};

VELTRANE_TEST_MAIN(TestCommunityPeople)
#include "tst_communitypeople.moc"
