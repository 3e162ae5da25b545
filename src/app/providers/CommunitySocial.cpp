/*
 * Loads and changes the people part: the own profile, the lists of people and the search results.
 * One refresh reads all of it side by side, together with the group plans, and puts it in place
 * only when every row could be read. The member lists are the source, and notify copies them into
 * the models, so a change to them has to end with it. Refresh and search do nothing until a
 * profile is known. Both compare the session's generation after waiting and drop what belongs to
 * an earlier one.
 */
#include "providers/CommunitySocial.h"

#include "l10n/AppMessages.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityProvider.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <QPointer>
#include <exception>
#include <functional>

namespace {

QSet<QString> requestSentIdsOf(const QList<OJson> &rows)
{
    QSet<QString> ids;
    for (const OJson &row : rows) {
        const OJson *sent = Json::member(row, "requestSent");
        const OJson *id = Json::member(row, "id");
        // Only a real boolean true counts. A row with the text "true", the number 1 or no such
        // member is left out, as is one whose id gives no text.
        if (sent && sent->is_boolean() && sent->get<bool>() && id)
            if (const std::optional<QString> text = Json::stringOf(*id))
                ids.insert(*text);
    }
    return ids;
}

} // namespace

CommunitySocial::CommunitySocial(CommunityProvider *session)
    : QObject(session),
      m_session(session),
      m_socialFlight(CommunityCalls::staleAfterMs),
      m_friendModel(newCommunityUserModel(this)),
      m_pendingRequestModel(newCommunityUserModel(this)),
      m_followerModel(newCommunityUserModel(this)),
      m_followingModel(newCommunityUserModel(this)),
      m_discoverableUserModel(newCommunityUserModel(this))
{
}

void CommunitySocial::clear()
{
    // With this flag down, refreshSocial and searchUsers return at once until a profile of the new
    // session has been shown.
    m_hasProfile = false;
    m_isVisible = false;
    m_profileName.clear();
    m_profileId.clear();
    m_followersCount = 0;
    m_followingCount = 0;
    m_peopleQuery.clear();
    m_friends.clear();
    m_pendingRequests.clear();
    m_followers.clear();
    m_following.clear();
    m_followersFailure.clear();
    m_followingFailure.clear();
    m_discoverableUsers.clear();
    m_requestSentIds.clear();
    // The next refresh must run, not wait out the 300 s of the old account's, nor join its run.
    m_socialFlight.forget();
    notify();
}

void CommunitySocial::notify()
{
    // All five models are set on every call, whichever list changed, and before the signal, so
    // that its handlers read matching rows.
    m_friendModel->setRows(m_friends);
    m_pendingRequestModel->setRows(m_pendingRequests);
    m_followerModel->setRows(m_followers);
    m_followingModel->setRows(m_following);
    m_discoverableUserModel->setRows(m_discoverableUsers);
    emit changed();
}

QSet<QString> CommunitySocial::followerIds() const
{
    // The set is built anew on each call; take it once before a loop rather than inside it.
    QSet<QString> ids;
    for (const CommunityUser &user : m_followers)
        ids.insert(user.id);
    return ids;
}

QSet<QString> CommunitySocial::followingIds() const
{
    QSet<QString> ids;
    for (const CommunityUser &user : m_following)
        ids.insert(user.id);
    return ids;
}

QString CommunitySocial::currentUserName() const
{
    // The community name comes first, then the account's name, then the default text. An empty
    // profile name counts as none.
    if (!m_profileName.isEmpty())
        return m_profileName;
    if (m_session->auth() && m_session->auth()->name())
        return *m_session->auth()->name();
    return AppMessages::instance().text(QStringLiteral("community_default_name"));
}

void CommunitySocial::readProfile(const OJson *profile)
{
    // Without a profile only the flag falls; name, id and counts keep their old values, so
    // m_hasProfile has to be checked before they are used. The flag is also set before the row is
    // parsed, which is why runSocial parses the same row once beforehand.
    m_hasProfile = profile != nullptr;
    if (!profile)
        return;
    const CommunityUser user = CommunityUser::fromJson(*profile);
    m_profileId = user.id;
    m_profileName = user.name;
    m_isVisible = user.isVisible;
    m_followersCount = user.followersCount;
    m_followingCount = user.followingCount;
}

void CommunitySocial::showProfile(const OJson *profile)
{
    readProfile(profile);
    notify();
}

QCoro::Task<> CommunitySocial::refreshSocial(bool force)
{
    // Holds for a forced refresh too: without a profile there is nothing to refresh.
    if (!m_hasProfile)
        co_return;
    SingleFlight<>::Work work = [this] { return runSocial(); };
    co_await m_socialFlight.run(std::move(work), force);
}

// Gives true only when the new data is in place; a dropped reply and a failure both give false.
// Failures end here, as the session's error, and do not reach the caller.
QCoro::Task<bool> CommunitySocial::runSocial()
{
    QPointer<CommunitySocial> self(this);
    // Generation and service are taken before the first wait, so that all requests of the run
    // belong to the same session.
    const int g = m_session->generation();
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson none = OJson::object();
    try {
        // A QCoro task starts when it is created, so all seven reads are under way before the
        // first co_await. Awaiting each one where it is created would make them run one after
        // another.
        QCoro::Task<OJson> me = service->call(QStringLiteral("social_me"));
        QCoro::Task<QList<OJson>> friendRows = CommunityCalls::readWholeList(service, QStringLiteral("social_friends"), none);
        QCoro::Task<QList<OJson>> requestRows = CommunityCalls::readWholeList(service, QStringLiteral("social_requests"), none);
        // Followers and following bring a failure along with their rows instead of ending the run,
        // so the other lists can still be shown when one of these two cannot be read.
        QCoro::Task<CommunityCalls::ListOrFailure> followerRows = CommunityCalls::readWholeListOrEmpty(service, QStringLiteral("social_followers"), none);
        QCoro::Task<CommunityCalls::ListOrFailure> followingRows = CommunityCalls::readWholeListOrEmpty(service, QStringLiteral("social_following"), none);
        // The last search is repeated with the refresh, so the results keep matching the text the
        // user searched for. Right after clear() that text is empty.
        QCoro::Task<QList<OJson>> searchRows = CommunityCalls::readWholeList(service, QStringLiteral("social_search"),
                                                             OJson{{"search", CommunityCalls::arg(m_peopleQuery.trimmed())}});
        QCoro::Task<QList<OJson>> groupRows = CommunityCalls::readWholeList(service, QStringLiteral("group_list"), none);
        const OJson meData = co_await std::move(me);
        const QList<OJson> friends = co_await std::move(friendRows);
        const QList<OJson> requests = co_await std::move(requestRows);
        const CommunityCalls::ListOrFailure followers = co_await std::move(followerRows);
        const CommunityCalls::ListOrFailure following = co_await std::move(followingRows);
        const QList<OJson> search = co_await std::move(searchRows);
        const QList<OJson> groups = co_await std::move(groupRows);
        // `self` is tested first, because m_session is a member and may only be read while this
        // object lives.
        if (!self || !m_session->isCurrent(g))
            co_return false;
        const OJson *profile = Json::member(meData, "profile");
        if (!profile || !profile->is_object())
            throw CommunityFormatError(QStringLiteral("community reply: \"social_me\" has no profile"));
        // Every row is read before anything changes: a row that fails leaves the lists as they were.
        CommunityUser::fromJson(*profile);
        QList<CommunityUser> friendList = CommunityCalls::readPeople(friends);
        QList<CommunityUser> requestList = CommunityCalls::readPeople(requests);
        QList<CommunityUser> followerList = CommunityCalls::readPeople(followers.rows);
        QList<CommunityUser> followingList = CommunityCalls::readPeople(following.rows);
        QList<CommunityUser> found = CommunityCalls::readPeople(search);
        QList<CommunityGroupPlan> plans;
        for (const OJson &row : groups)
            plans.append(CommunityGroupPlan::fromJson(row));
        // From here on nothing waits and every row is already parsed, so the profile and all lists
        // change together.
        readProfile(profile);
        m_friends = std::move(friendList);
        m_pendingRequests = std::move(requestList);
        m_followers = std::move(followerList);
        m_following = std::move(followingList);
        m_followersFailure = followers.failure;
        m_followingFailure = following.failure;
        m_discoverableUsers = std::move(found);
        m_requestSentIds = requestSentIdsOf(search);
        notify();
        // The plans go to the groups part, which has its own model and signal; a view that follows
        // only the groups is told by this call.
        m_session->groups()->setPlans(std::move(plans));
        co_return true;
    } catch (const std::exception &e) {
        // A failure of an earlier session's run stays silent, or the new account would see an
        // error that is not its own.
        if (self && m_session->isCurrent(g)) {
            const QString failure = AppMessages::instance().failureText(e);
            // The lists keep their earlier rows; only the error and the two failure texts change.
            m_session->setError(failure);
            m_followersFailure = m_followingFailure = failure; // neither list was read
            notify();
        }
    }
    co_return false;
}

QCoro::Task<> CommunitySocial::searchUsers(QString text)
{
    if (!m_hasProfile)
        co_return;
    // Stored before the call, so that a refresh started meanwhile already searches for the new
    // text.
    m_peopleQuery = text.trimmed();
    QPointer<CommunitySocial> self(this);
    const int g = m_session->generation();
    try {
        const OJson args = OJson{{"search", CommunityCalls::arg(m_peopleQuery)}};
        const QList<OJson> rows = co_await CommunityCalls::readWholeList(m_session->service(), QStringLiteral("social_search"),
                                                         args);
        if (!self || !m_session->isCurrent(g))
            co_return;
        // Rows that cannot be read throw before the assignment, so the earlier results stay, as
        // they do when the call itself fails.
        m_discoverableUsers = CommunityCalls::readPeople(rows);
        // The ids come from the same rows as the results and have to be replaced with them.
        m_requestSentIds = requestSentIdsOf(rows);
        notify();
    } catch (const std::exception &e) {
        if (self && m_session->isCurrent(g)) {
            m_session->setError(AppMessages::instance().failureText(e));
        }
    }
}

// The list of another person is handed to the caller and not kept here. Failures reach the caller
// too, without touching the session's error.
QCoro::Task<QList<CommunityUser>> CommunitySocial::userFollowers(QString userId)
{
    const OJson args = OJson{{"user_id", CommunityCalls::arg(userId)}};
    co_return CommunityCalls::readPeople(co_await CommunityCalls::readWholeList(m_session->service(), QStringLiteral("social_followers"),
                                                args));
}

QCoro::Task<QList<CommunityUser>> CommunitySocial::userFollowing(QString userId)
{
    const OJson args = OJson{{"user_id", CommunityCalls::arg(userId)}};
    co_return CommunityCalls::readPeople(co_await CommunityCalls::readWholeList(m_session->service(), QStringLiteral("social_following"),
                                                args));
}

// Shows the change at once, sends it, and takes it back through `undo` if the call fails. After
// success the following and pending lists are put right locally, and a refresh is forced only when
// the person is in none of the loaded lists.
QCoro::Task<> CommunitySocial::toggleFollow(QString userId)
{
    const auto found = std::find_if(m_discoverableUsers.begin(), m_discoverableUsers.end(),
                                    [&userId](const CommunityUser &user) { return user.id == userId; });
    // A search result carries its own isFollowing, which decides when there is one; otherwise the
    // own following list does.
    const bool followingNow = found != m_discoverableUsers.end() ? found->isFollowing : followingIds().contains(userId);
    const bool follow = !followingNow;
    const qint64 previousFollowingCount = m_followingCount;
    // Copies are kept rather than the iterator, since the search results may be replaced while the
    // call is waited for.
    std::optional<CommunityUser> previous;
    std::optional<CommunityUser> updated;
    if (found != m_discoverableUsers.end()) {
        previous = *found;
        // For a person with 12 followers who is not followed yet, 12 + 1 goes into the copy with
        // isFollowing true. The own following count moves by the same step below.
        updated = found->copyWith(CommunityCalls::clampedCount(found->followersCount + (follow ? 1 : -1)), follow);
        *found = *updated;
    }
    m_followingCount = CommunityCalls::clampedCount(m_followingCount + (follow ? 1 : -1));
    notify();

    const OJson args = OJson{{"user_id", CommunityCalls::arg(userId)}};
    const QString op = follow ? QStringLiteral("social_follow") : QStringLiteral("social_unfollow");
    std::function<void()> undo = [this, previous, updated, previousFollowingCount] {
        if (updated) {
            for (CommunityUser &user : m_discoverableUsers) {
                // The old row returns only where the changed one still stands. If a search or
                // refresh has replaced it meanwhile, the newer row is kept.
                if (user == *updated) {
                    user = *previous;
                    break;
                }
            }
        }
        m_followingCount = previousFollowingCount;
        notify();
    };
    const bool alive = co_await CommunityCalls::optimisticCall(this, m_session->service(), op, args, std::move(undo));
    // No member may be touched after this when the object is gone.
    if (!alive)
        co_return;

    // The server accepted: the person joins or leaves the following list now, whether or not the
    // refresh below runs (it does nothing within 300 s of the last one).
    bool known = !follow;
    // `known` says whether the following list is right without a reload. Unfollowing needs no
    // details of the person, so it starts as true there.
    if (follow) {
        if (!followingIds().contains(userId)) {
            // The details are looked for in this order: search result, followers, friends, pending
            // requests, members of the selected community. The first match wins, since `person` is
            // not overwritten once set.
            std::optional<CommunityUser> person = updated;
            const QList<CommunityUser> members = m_session->feed()->members();
            for (const QList<CommunityUser> *list : std::initializer_list<const QList<CommunityUser> *>{&m_followers, &m_friends, &m_pendingRequests, &members}) {
                for (const CommunityUser &user : *list)
                    if (!person && user.id == userId)
                        person = user;
            }
            if (person) {
                // A copy from one of the other lists may still say the person is not followed.
                person->isFollowing = true;
                m_following.append(*person);
                known = true;
            }
        } else {
            known = true;
        }
        // Following back answers the person's request: it leaves the pending ones, as it leaves the
        // server's.
        m_pendingRequests.removeIf([&userId](const CommunityUser &user) { return user.id == userId; });
    } else {
        m_following.removeIf([&userId](const CommunityUser &user) { return user.id == userId; });
    }
    // The second signal of this method: the first showed the expected counts, this one the
    // corrected lists.
    notify();
    // A person followed from nowhere in the loaded lists is read with the next refresh, which then runs.
    co_await refreshSocial(!known);
}

QCoro::Task<> CommunitySocial::completeOnboarding(bool visible, QString name)
{
    const QString trimmed = name.trimmed();
    QPointer<CommunitySocial> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    // A blank name is replaced by the one shown so far, so the call does not send an empty name.
    const OJson args = OJson{{"visible", visible}, {"name", CommunityCalls::arg(trimmed.isEmpty() ? currentUserName() : trimmed)}};
    const OJson data = co_await service->call(
        QStringLiteral("social_onboard"),
        args);
    const OJson *profile = Json::member(data, "profile");
    // Checked before `self`, so the caller hears of a reply without a profile even if this object
    // is gone.
    if (!profile || !profile->is_object())
        throw CommunityFormatError(QStringLiteral("community reply: \"social_onboard\" has no profile"));
    if (!self)
        co_return;
    // Has to come before the sync: it raises m_hasProfile, without which a people refresh would
    // return at once.
    showProfile(profile);
    co_await m_session->feed()->syncLiveCommunities(true);
}

QCoro::Task<> CommunitySocial::toggleVisibility(bool visible)
{
    // Visibility has no operation of its own here. The onboarding is sent again with the current
    // name, so that only the visibility changes.
    co_await completeOnboarding(visible, currentUserName());
}

// Returns without waiting for the load, for callers that cannot await a task.
void CommunitySocial::startRefreshSocial(bool force)
{
    CommunityCalls::startLoad(refreshSocial(force));
}

void CommunitySocial::startSearchUsers(const QString &text)
{
    // The reference is enough here because searchUsers takes its text by value: the coroutine
    // keeps its own copy after this call has returned.
    CommunityCalls::startLoad(searchUsers(text));
}
