// The community's scenes against the local server: the end of the feed, a card picture's post last
// and clear of the floating button; the other tabs; the composer with a passage; the comments; the
// person, members and group-plan pages; the followers sheet of the account header; an empty and a
// failed feed.

#include "../community/CommunityWindow.h"
#include "CommunityPeople.h"
#include "ItemFinder.h"
#include "Stage.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "providers/ReadingPlanProvider.h"
#include "services/AuthService.h"

#include <QBuffer>
#include <QPainter>
#include <QScopeGuard>

namespace {
using namespace scenes;

// Stages the community pages in one of twelve states for the stage to show, with a local server
// behind them. The server comes up first, three people sign in, and the data the state needs is
// seeded before the owner's provider first loads it. The provider objects are then handed to the
// view world, a window opens on them, and the scene drives it by item names until the item that
// proves the state is there. A scene that fails reports through the stage and returns its failure
// code instead of showing the window.
enum class CommunityView { Feed, People, Plans, Prayer, Composer, Comments, Person, Members, GroupPlan, Followers, Empty, Error };

// The window runs on the session of sceneOwner. The other two people supply followers, members,
// posts and comments for it to show.
const char *const sceneOwner = "owner@example.com";
const char *const sceneMember = "hanna@example.com";
const char *const sceneFriend = "dawit@example.com";

// A small card picture: a coloured field with a line of text.
QByteArray scenePng()
{
    // A QImage made from a size starts with undefined pixels, so the fill has to come before
    // anything is drawn.
    QImage card(600, 320, QImage::Format_RGB32);
    card.fill(QColor(0x2E, 0x4A, 0x7D));
    QPainter painter(&card);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A pixel size keeps the text the same height whatever resolution the image reports; a point
    // size would depend on it.
    font.setPixelSize(34);
    painter.setFont(font);
    painter.drawText(card.rect(), Qt::AlignCenter, QStringLiteral("The Lord is my shepherd"));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer writes straight into png. With no file name to tell the type from, save is given
    // the format by name.
    buffer.open(QIODevice::WriteOnly);
    card.save(&buffer, "PNG");
    return png;
}

// Seeds in two calls, because the posts need the id the server gave the Choir. Communities,
// members and follows go first; posts and their comments follow together. The view decides how
// much is seeded: Feed adds the card and two more comments, Empty stops before the posts, and the
// others share the middle part.
void seedSceneCommunity(testsupport::CommunityPeople &people, CommunityView view)
{
    // Members name their community by its place in this same list, so 0 is the Choir. The follows
    // give the owner two followers, Hanna and Dawit, and the owner follows Hanna back; the
    // followers sheet and the person page rest on this.
    const OJson ids = people.seed({{"communities", {{{"owner", sceneOwner}, {"name", "Choir"}, {"description", "Hymns and prayer"}},
                                                    {{"owner", sceneFriend}, {"name", "Youth fellowship"}}}},
                                   {"members", {{{"community", 0}, {"email", sceneMember}}, {{"community", 0}, {"email", sceneFriend}}}},
                                   {"follows", {{{"from", sceneMember}, {"to", sceneOwner}}, {{"from", sceneOwner}, {"to", sceneMember}},
                                                {{"from", sceneFriend}, {"to", sceneOwner}}}}});
    const OJson choir = ids["communities"][0];
    if (view == CommunityView::Feed) {
        // The designed card is the oldest post, so that it ends the feed. It goes with the passage it
        // was made from, as the composer sends it.
        const OJson card = people.call(sceneOwner, "card_upload", {{"community_id", choir}, {"png", scenePng().toBase64().toStdString()}});
        people.call(sceneOwner, "post", {{"community_id", choir}, {"body", "This week's verse card."}, {"category", "card"},
                                         {"passage", {{"reference", "Psalm 23:1"}, {"text", "The LORD is my shepherd; I shall not want."}}},
                                         {"card_path", card["data"].value("path", std::string())}});
    }
    // Communities, members and follows are in place by now, so the empty feed belongs to a real
    // community that can be selected.
    if (view == CommunityView::Empty)
        return;
    OJson posts = OJson::array();
    // The order of these four matters: the comments below refer to posts by their place here,
    // counted from 0. The announcement is 0, Hanna's thanks 1, her prayer 2 and Dawit's teaching
    // 3.
    posts.push_back({{"community", choir}, {"email", sceneOwner}, {"pinned", true}, {"category", "announcement"},
                     {"body", "Choir practice moves to Saturday at 4 pm. Bring your hymn books."}});
    posts.push_back({{"community", choir}, {"email", sceneMember}, {"body", "Grateful for this morning's reading."},
                     {"passage", {{"reference", "Psalm 23:1"}, {"text", "The LORD is my shepherd; I shall not want."}}}});
    posts.push_back({{"community", choir}, {"email", sceneMember}, {"category", "prayer"}, {"body", "Please pray for my mother's recovery."}});
    posts.push_back({{"community", choir}, {"email", sceneFriend}, {"category", "teaching"},
                     {"body", "ፍቅር ይታገሣል፥ ቸርነትንም ያደርጋል፤ ፍቅር አይቀናም፤ ፍቅር አይመካም፥ አይታበይም።"}});
    OJson comments = OJson::array();
    // All three go to post 1, and the author changes with the count so far: sizes 0, 1 and 2 give
    // the owner, Dawit and the owner again. The comments scene opens on a talk between two people.
    for (const char *body : {"Amen!", "Praying with you.", "ተባረክ"})
        comments.push_back({{"post", 1}, {"email", comments.size() % 2 ? sceneFriend : sceneOwner}, {"body", body}});
    // Posts made within one millisecond follow their ids, the card's first: a comment on each other
    // post keeps the card, with none, last in the feed's order whatever the clock gave them.
    if (view == CommunityView::Feed) {
        comments.push_back({{"post", 2}, {"email", sceneOwner}, {"body", "Amen."}});
        comments.push_back({{"post", 3}, {"email", sceneMember}, {"body", "አሜን"}});
    }
    // Posts and comments travel in one call, since the post numbers in the comments mean places in
    // this posts array.
    people.seed({{"posts", posts}, {"comments", comments}});
}

// The item of that name is shown within the time, or the scene fails with its name.
bool communityShows(testsupport::ViewWindow &w, const char *name)
{
    // The failure is recorded here with the item's name, so callers just return 1 and need no
    // message of their own.
    if (Stage::waitFor([&] { return w.find(QString::fromLatin1(name)); }, 60000))
        return true;
    Stage::fail(QStringLiteral("%1 was not shown").arg(QLatin1String(name)));
    return false;
}

// Runs one view from server start to shown window. Locals are declared in order of dependence, and
// C++ destroys them in reverse: the window goes first, then the plans, the community provider, the
// world and the owner's session, while the server is still there.
int communityScene(Stage &stage, CommunityView view)
{
    testsupport::AccountTestEnvironment env;
    if (!env.startServer() || !env.beginTest())
        return Stage::fail(QStringLiteral("the local server did not start"));
    // Declared after env but before everything that talks to the server, so the test ends once the
    // windows and providers are gone and before env itself is destroyed. The return above comes
    // before it, so a start that failed is not ended here.
    const auto ended = qScopeGuard([&] { env.endTest(); });
    testsupport::CommunityPeople people(env.server());
    people.signIn(sceneMember, "Hanna Tesfaye");
    people.signIn(sceneFriend, "Dawit Alemu");
    // This session is kept because the providers below work through its raw pointer. The sessions
    // of the other two are dropped as soon as they are made.
    std::unique_ptr<AuthService> owner = people.signIn(sceneOwner, "Abebe Kebede");
    if (!owner)
        return Stage::fail(QStringLiteral("no session"));
    seedSceneCommunity(people, view);
    // Set after the seeding and before the provider exists, so the first listing the window asks
    // for meets the 503.
    if (view == CommunityView::Error)
        env.server().inject({{"path", "/biblesync/sync.php?action=community"}, {"op", "list"}, {"status", 503}});

    testsupport::ViewWorld world(stage.look());
    stage.dress(world);
    CommunityProvider community(owner.get());
    // Days ticked in a shared plan go through the community's groups. The lambda holds a reference
    // to community, which must therefore stay declared before plans.
    ReadingPlanProvider plans([&community](QString id, int day, bool complete) { return community.groups()->markGroupDay(std::move(id), day, complete); });
    world.provide(owner.get());
    world.provide(&community);
    world.provide(&plans);
    QString choir;
    // The sync fills the circles, and the Choir is then found by name, since its id is the
    // server's choice. The error view skips this and leaves the loading to the window.
    if (view != CommunityView::Error) {
        testsupport::waitFor(community.feed()->syncLiveCommunities());
        for (const CommunityCircle &circle : community.feed()->circles())
            if (circle.name == QLatin1String("Choir"))
                choir = circle.id;
        testsupport::waitFor(community.feed()->selectCircle(choir));
    }
    QString groupId;
    if (view == CommunityView::Plans || view == CommunityView::GroupPlan) {
        OJson days = OJson::array();
        // Day 1 reads Psalm 1 and Proverbs 1, and so on up to day 5, which matches the totalDays
        // of 5 sent below.
        for (int day = 1; day <= 5; ++day)
            days.push_back({{"day", day}, {"readings", {"Psalm " + std::to_string(day), "Proverbs " + std::to_string(day)}}});
        const OJson started = people.call(sceneOwner, "group_start",
                                          {{"community_id", choir.toStdString()},
                                           {"plan", {{"id", "psalms"}, {"title", "Psalms and Proverbs"}, {"totalDays", 5}, {"days", days}}}});
        groupId = QString::fromStdString(started["data"].value("id", std::string()));
        // Days 1 and 2 are completed as the owner, which gives the plan its progress of 2 out of
        // 5.
        people.call(sceneOwner, "group_complete", {{"group_id", groupId.toStdString()}, {"day", 1}, {"complete", true}});
        people.call(sceneOwner, "group_complete", {{"group_id", groupId.toStdString()}, {"day", 2}, {"complete", true}});
        // The plan was started and ticked by direct calls to the server, behind the provider's
        // back, so the provider has to fetch again before a window shows it.
        testsupport::waitFor(community.people()->refreshSocial(true));
    }

    // The followers sheet belongs to the account header, which has its own harness, so this view
    // opens another window and returns without reaching the switch.
    if (view == CommunityView::Followers) {
        testsupport::ViewWindow w(QStringLiteral("community/AccountHeaderHarness.qml"), stage.size.width(), stage.size.height());
        if (!w.exposed)
            return Stage::fail(QStringLiteral("the window was not shown"));
        // The tile can exist before it is enabled, and a click in between would do nothing, so the
        // wait asks for both.
        Stage::waitFor([&] { return w.find(QStringLiteral("followersTile")) && w.find(QStringLiteral("followersTile"))->isEnabled(); });
        w.click(QStringLiteral("followersTile"));
        // Rows count from 0, so userRow1 is the second one: the sheet is shown once both seeded
        // followers are listed.
        if (!communityShows(w, "userRow1"))
            return 1;
        return stage.show(w);
    }

    testsupport::CommunityWindow w(stage.size.width(), stage.size.height());
    if (!w.exposed)
        return Stage::fail(QStringLiteral("the window was not shown"));
    // The composer view passes a passage, so the page opens with the composer; the other views
    // pass an empty map.
    w.open(view == CommunityView::Composer ? QVariantMap{{"reference", "John 3:16"},
                                                         {"text", "16. For God so loved the world, that he gave his only begotten Son"}}
                                           : QVariantMap());
    switch (view) {
    case CommunityView::Feed: {
        if (!communityShows(w, "postCard"))
            return 1;
        // In a short window the card lies further down the feed: the reader is at its end, the card's
        // post last, clear of the floating button. Placed there again until the feed holds still: the
        // picture grows its post once loaded, and the end of the list asks for more posts.
        QQuickItem *list = w.find(QStringLiteral("communityFeedList"));
        if (!list)
            return Stage::fail(QStringLiteral("no feed"));
        // No feed position is expected to be -1, so the first pass cannot count as still and two
        // passes must agree. If the picture loads and moves the end from 900 to 1100, that pass
        // differs from the last one and the wait goes on.
        qreal last = -1;
        const bool atEnd = Stage::waitFor([&] {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            w.settle();
            const qreal now = list->property("contentY").toReal();
            QQuickItem *picture = w.find(QStringLiteral("postCardImage"));
            // An unchanged position is not enough: the picture must exist, part of it must be
            // visible, and no further posts may be on their way, or the feed could still move
            // after the window is shown.
            const bool still = now == last && picture && !w.shownArea(picture).isEmpty() && !community.feed()->isLoadingMore();
            last = now;
            return still;
        }, 60000);
        if (!atEnd) {
            // Looked up again because the list may have made or dropped the item since the last
            // pass. A status of -1 in the message means there was no picture item at all.
            QQuickItem *picture = w.find(QStringLiteral("postCardImage"));
            return Stage::fail(QStringLiteral("the feed's end did not show the card's picture (its status %1, the feed at %2, more posts %3)")
                                   .arg(picture ? picture->property("status").toInt() : -1)
                                   .arg(list->property("contentY").toReal())
                                   .arg(community.feed()->isLoadingMore() ? QStringLiteral("loading") : QStringLiteral("not loading")));
        }
        break;
    }
    case CommunityView::People:
    case CommunityView::Plans:
    case CommunityView::Prayer:
        communityShows(w, "communityTab1");
        // The tab numbers are 1 for People, 2 for Plans and 3 for Prayer. Plans then waits for its
        // first card too, which comes from the group plan started above.
        w.click(QStringLiteral("communityTab%1").arg(view == CommunityView::People ? 1 : view == CommunityView::Plans ? 2 : 3));
        if (view == CommunityView::Plans && !communityShows(w, "groupPlanCard0"))
            return 1;
        break;
    case CommunityView::Composer:
        if (!communityShows(w, "composerPublish"))
            return 1;
        break;
    case CommunityView::Comments:
        if (!communityShows(w, "postComment"))
            return 1;
        // The button may lie below the window's edge, and a click needs it in view, so the feed is
        // scrolled by wheel first.
        testsupport::wheelIntoView(&w.view, w.find(QStringLiteral("postComment")), testsupport::WheelPace::StepAtRest);
        w.click(QStringLiteral("postComment"));
        if (!communityShows(w, "commentsList"))
            return 1;
        break;
    case CommunityView::Person:
        w.openLink("openPerson", {people.id(sceneMember), "Hanna Tesfaye", "", "member"});
        if (!communityShows(w, "personFollow"))
            return 1;
        break;
    case CommunityView::Members:
        w.openLink("openMembers", {});
        // Rows count from 0, so the third row stands for the owner, Hanna and Dawit all being
        // listed.
        if (!communityShows(w, "memberRow2"))
            return 1;
        break;
    case CommunityView::GroupPlan:
        // groupId is filled above for this view and Plans alone; a new view that opens a plan must
        // be added to that condition.
        w.openLink("openGroupPlan", {groupId, "Psalms and Proverbs"});
        if (!communityShows(w, "groupPlanProgress"))
            return 1;
        break;
    case CommunityView::Empty:
        if (!communityShows(w, "communityEmptyMessage"))
            return 1;
        break;
    case CommunityView::Error:
        if (!communityShows(w, "communityErrorBanner"))
            return 1;
        break;
    // This view has already returned from its own window; the case keeps the switch complete for
    // the enum.
    case CommunityView::Followers:
        break;
    }
    return stage.show(w);
}

// A row holds the scene's name, its description, the window size and the function that runs it.
// The lambdas capture nothing and pass their view to communityScene, so a new state needs an enum
// value, its case and a row here.
const Scene communitySceneTable[] = {
    {"community-feed", "the end of the feed: a card picture's post last, clear of the floating button", {420, 900},
     [](Stage &s) { return communityScene(s, CommunityView::Feed); }},
    {"community-people", "the People tab", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::People); }},
    {"community-plans", "the Reading Plans tab with a shared plan", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Plans); }},
    {"community-prayer", "the Prayer Wall", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Prayer); }},
    {"community-composer", "the composer with a passage", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Composer); }},
    {"community-comments", "the comments of a post", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Comments); }},
    {"community-person", "a person's page", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Person); }},
    {"community-members", "the owner's members page", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Members); }},
    {"community-group-plan", "a shared plan, 2 of 5 days read by the owner", {420, 900},
     [](Stage &s) { return communityScene(s, CommunityView::GroupPlan); }},
    {"community-followers", "the followers sheet of the account header", {420, 860},
     [](Stage &s) { return communityScene(s, CommunityView::Followers); }},
    {"community-empty", "a community without posts", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Empty); }},
    {"community-error", "the feed that could not load", {420, 900}, [](Stage &s) { return communityScene(s, CommunityView::Error); }},
};
} // namespace

std::span<const scenes::Scene> scenes::communityScenes()
{
    // The span points into a table that lives as long as the program, so callers may keep it.
    return communitySceneTable;
}
