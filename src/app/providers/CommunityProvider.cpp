#include "providers/CommunityProvider.h"

#include "l10n/AppMessages.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/PreferenceStore.h"
#include "providers/CommunityListModels.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <exception>
#include <vector>

namespace {

QString communityProviderText(const char *key)
{
    return AppMessages::instance().text(QString::fromLatin1(key));
}

std::string communityArg(const QString &text)
{
    return text.toStdString();
}

// Every page of a list operation: offsets 0, 20, … while the offset is at most 10,000, until a short
// page. A failure of any page fails the whole read.
QCoro::Task<QList<OJson>> readWholeList(std::shared_ptr<CommunityService> service, QString op, OJson args)
{
    QList<OJson> rows;
    for (int offset = 0; offset <= CommunityProvider::lastOffset; offset += CommunityProvider::pageSize) {
        OJson pageArgs = args;
        pageArgs["offset"] = offset;
        const QList<OJson> page = co_await service->list(op, std::move(pageArgs));
        rows += page;
        if (page.size() < CommunityProvider::pageSize)
            break;
    }
    co_return rows;
}

// A whole list where a failure counts as an empty list, with the failure's text.
struct ListOrFailure
{
    QList<OJson> rows;
    QString failure;
};

QCoro::Task<ListOrFailure> readWholeListOrEmpty(std::shared_ptr<CommunityService> service, QString op, OJson args)
{
    ListOrFailure read;
    try {
        read.rows = co_await readWholeList(std::move(service), std::move(op), std::move(args));
    } catch (const std::exception &e) {
        read.failure = AppMessages::instance().failureText(e);
    }
    co_return read;
}

QList<CommunityUser> readPeople(const QList<OJson> &rows)
{
    QList<CommunityUser> people;
    people.reserve(rows.size());
    for (const OJson &row : rows)
        people.append(CommunityUser::fromJson(row));
    return people;
}

QSet<QString> requestSentIdsOf(const QList<OJson> &rows)
{
    QSet<QString> ids;
    for (const OJson &row : rows) {
        const OJson *sent = Json::member(row, "requestSent");
        const OJson *id = Json::member(row, "id");
        if (sent && sent->is_boolean() && sent->get<bool>() && id)
            if (const std::optional<QString> text = Json::stringOf(*id))
                ids.insert(*text);
    }
    return ids;
}

// A text member of a reply's data that must be there ("id", "path").
QString requiredReplyText(const OJson &data, const char *key)
{
    const OJson *value = Json::member(data, key);
    const std::optional<QString> text = value ? Json::stringOf(*value) : std::nullopt;
    if (!text)
        throw CommunityFormatError(QStringLiteral("community reply: \"%1\" is not a text").arg(QLatin1String(key)));
    return *text;
}

qint64 clampedCount(qint64 count)
{
    return std::clamp<qint64>(count, 0, CommunityProvider::maxCount);
}

} // namespace

const QStringList CommunityProvider::legacyKeys = {
    QStringLiteral("community_onboarded"),    QStringLiteral("community_is_visible"),
    QStringLiteral("community_user_name"),    QStringLiteral("community_user_handle"),
    QStringLiteral("community_user_role"),    QStringLiteral("community_posts_data"),
    QStringLiteral("community_friends_data"), QStringLiteral("community_selected_circle_id"),
};

CommunityProvider::CommunityProvider(AuthService *auth, QObject *parent)
    : QObject(parent),
      m_auth(auth),
      m_service(CommunityService::forAuth(auth)),
      m_sessionToken(auth ? auth->token() : std::nullopt),
      m_circleModel(newCommunityCircleModel(this)),
      m_postModel(newCommunityPostModel(this)),
      m_friendModel(newCommunityUserModel(this)),
      m_pendingRequestModel(newCommunityUserModel(this)),
      m_followerModel(newCommunityUserModel(this)),
      m_followingModel(newCommunityUserModel(this)),
      m_discoverableUserModel(newCommunityUserModel(this)),
      m_memberModel(newCommunityUserModel(this)),
      m_groupPlanModel(newCommunityGroupPlanModel(this))
{
    if (m_auth)
        connect(m_auth, &AuthService::changed, this, &CommunityProvider::onAuthChanged);
    // Earlier versions kept community data on the device; nothing of it is read any more.
    PreferenceStore &store = PreferenceStore::instance();
    for (const QString &key : legacyKeys)
        if (store.contains(key))
            store.remove(key);
}

CommunityProvider::~CommunityProvider()
{
    // Runs still under way see the provider gone (their QPointer) and stop.
    m_disposed = true;
    ++m_generation;
}

QCoro::Task<> CommunityProvider::ready()
{
    co_return; // the legacy keys went with the construction
}

// ---- account ----

void CommunityProvider::onAuthChanged()
{
    const std::optional<QString> token = m_auth->token();
    if (token == m_sessionToken)
        return;
    m_sessionToken = token;
    ++m_generation;
    ++m_feedGeneration;
    clear();
    forgetLoads();
    m_service = CommunityService::forAuth(m_auth);
    notify();
}

void CommunityProvider::clear()
{
    m_hasProfile = false;
    m_isVisible = false;
    m_profileName.clear();
    m_profileId.clear();
    m_myRole = UserRole::Member;
    m_followersCount = 0;
    m_followingCount = 0;
    m_peopleQuery.clear();
    m_circles.clear();
    m_selectedCircle.reset();
    m_posts.clear();
    m_friends.clear();
    m_pendingRequests.clear();
    m_followers.clear();
    m_following.clear();
    m_followersFailure.clear();
    m_followingFailure.clear();
    m_discoverableUsers.clear();
    m_members.clear();
    m_groupPlans.clear();
    m_requestSentIds.clear();
    m_feedOffsets.clear();
    m_feedExhausted.clear();
    m_isLoadingMore = false;
    m_error.reset();
}

// The lists were just emptied: the next loads must run, not wait out the 300 s of the old account's
// loads, and must not join a run of the old account (its results are dropped).
void CommunityProvider::forgetLoads()
{
    m_lastSyncAt.reset();
    m_lastSocialAt.reset();
    m_syncInFlight.reset();
    m_socialInFlight.reset();
}

void CommunityProvider::notify()
{
    if (m_disposed)
        return;
    m_circleModel->setRows(m_circles);
    m_postModel->setRows(m_posts);
    m_friendModel->setRows(m_friends);
    m_pendingRequestModel->setRows(m_pendingRequests);
    m_followerModel->setRows(m_followers);
    m_followingModel->setRows(m_following);
    m_discoverableUserModel->setRows(m_discoverableUsers);
    m_memberModel->setRows(m_members);
    m_groupPlanModel->setRows(m_groupPlans);
    emit changed();
}

// ---- reads ----

QSet<QString> CommunityProvider::followerIds() const
{
    QSet<QString> ids;
    for (const CommunityUser &user : m_followers)
        ids.insert(user.id);
    return ids;
}

QSet<QString> CommunityProvider::followingIds() const
{
    QSet<QString> ids;
    for (const CommunityUser &user : m_following)
        ids.insert(user.id);
    return ids;
}

bool CommunityProvider::isSignedIn() const
{
    return m_auth && m_auth->hasToken();
}

bool CommunityProvider::canSubmitPost() const
{
    return isSignedIn() && (!m_selectedCircle || !m_selectedCircle->isPrivate || m_selectedCircle->isMember);
}

bool CommunityProvider::canCreateOfficialPost() const
{
    return isSignedIn() && m_selectedCircle && m_selectedCircle->isMember
        && (m_myRole == UserRole::Admin || m_selectedCircle->isOwner);
}

bool CommunityProvider::canComment() const
{
    return isSignedIn() && (!m_selectedCircle || m_selectedCircle->isMember || !m_selectedCircle->isPrivate);
}

bool CommunityProvider::hasMoreFeed() const
{
    if (m_feedExhausted.isEmpty())
        return true;
    for (bool exhausted : m_feedExhausted)
        if (!exhausted)
            return true;
    return false;
}

QString CommunityProvider::currentUserName() const
{
    if (!m_profileName.isEmpty())
        return m_profileName;
    if (m_auth && m_auth->name())
        return *m_auth->name();
    return communityProviderText("community_default_name");
}

int CommunityProvider::joinedCircleCount() const
{
    return int(std::count_if(m_circles.cbegin(), m_circles.cend(), [](const CommunityCircle &c) { return c.isMember; }));
}

QString CommunityProvider::circleName(const QString &id) const
{
    for (const CommunityCircle &circle : m_circles)
        if (circle.id == id)
            return circle.name;
    if (m_selectedCircle && m_selectedCircle->id == id)
        return m_selectedCircle->name;
    return QString();
}

QString CommunityProvider::selectedIdOrFail() const
{
    if (!m_selectedCircle)
        throw CommunityException(communityProviderText("community_choose_first"));
    return m_selectedCircle->id;
}

QString CommunityProvider::communityIdFor(const QString &postId, const std::optional<QString> &given) const
{
    if (given && !given->isEmpty())
        return *given;
    for (const CommunityPost &post : m_posts)
        if (post.id == postId && !post.communityId.isEmpty())
            return post.communityId;
    return selectedIdOrFail();
}

void CommunityProvider::readProfile(const OJson *profile)
{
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

// ---- community sync ----

QCoro::Task<> CommunityProvider::syncLiveCommunities(bool force)
{
    if (m_syncInFlight) {
        const std::shared_ptr<QPromise<void>> running = m_syncInFlight;
        co_await running->future();
        co_return;
    }
    if (!force && m_lastSyncAt && Clock::nowMs() - *m_lastSyncAt < staleAfterMs)
        co_return;
    auto flight = std::make_shared<QPromise<void>>();
    flight->start();
    m_syncInFlight = flight;
    QPointer<CommunityProvider> self(this);
    const bool dropped = co_await runSync();
    flight->finish();
    if (!self)
        co_return;
    const bool stillOurs = m_syncInFlight == flight;
    if (stillOurs)
        m_syncInFlight.reset();
    // A run dropped by a change of account leaves no one to end the progress it showed, unless a
    // newer run has started.
    if (dropped && !m_disposed && m_isSyncing && (stillOurs || !m_syncInFlight)) {
        m_isSyncing = false;
        notify();
    }
}

QCoro::Task<bool> CommunityProvider::runSync()
{
    QPointer<CommunityProvider> self(this);
    const int g = ++m_generation;
    m_isSyncing = true;
    m_error.reset();
    notify();
    const std::shared_ptr<CommunityService> service = m_service;
    std::optional<QString> failure;
    try {
        OJson me = OJson::object();
        if (isSignedIn())
            me = co_await service->call(QStringLiteral("social_me"));
        const QList<OJson> rows = co_await readWholeList(service, QStringLiteral("list"), OJson::object());
        if (!self || m_disposed || m_generation != g)
            co_return true;
        QList<CommunityCircle> circles;
        circles.reserve(rows.size());
        for (const OJson &row : rows)
            circles.append(CommunityCircle::fromJson(row));
        const OJson *profile = Json::member(me, "profile");
        readProfile(profile && !profile->is_null() ? profile : nullptr);
        const std::optional<QString> selectedId =
            m_selectedCircle ? std::optional<QString>(m_selectedCircle->id) : std::nullopt;
        m_circles = std::move(circles);
        m_selectedCircle.reset();
        for (const CommunityCircle &circle : m_circles) {
            if (selectedId && circle.id == *selectedId) {
                m_selectedCircle = circle;
                break;
            }
        }
        if (!m_circles.isEmpty()) {
            co_await fetchFeed(false, true);
            if (!self)
                co_return true;
        } else {
            m_posts.clear();
            m_feedOffsets.clear();
            m_feedExhausted.clear();
            m_myRole = UserRole::Member;
        }
        if (m_generation == g)
            m_lastSyncAt = Clock::nowMs();
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!self || m_disposed || m_generation != g)
        co_return true;
    if (failure) {
        m_error = failure;
        m_posts.clear();
    }
    m_isSyncing = false;
    notify();
    co_return false;
}

// ---- feed ----

QCoro::Task<> CommunityProvider::fetchFeed(bool append, bool refresh)
{
    if (m_circles.isEmpty())
        co_return;
    QPointer<CommunityProvider> self(this);
    const int f = ++m_feedGeneration;
    const int g = m_generation;
    const bool continuing = append && !refresh;
    struct Source
    {
        QString id;
        QString name;
        int offset = 0;
    };
    QList<Source> sources;
    for (const CommunityCircle &circle : m_circles) {
        if (m_selectedCircle && circle.id != m_selectedCircle->id)
            continue;
        if (continuing && m_feedExhausted.value(circle.id, false))
            continue;
        sources.append({circle.id, circle.name, continuing ? m_feedOffsets.value(circle.id, 0) : 0});
    }
    if (sources.isEmpty())
        co_return;
    const std::optional<QString> selectedId =
        m_selectedCircle ? std::optional<QString>(m_selectedCircle->id) : std::nullopt;
    QSet<QString> seen;
    if (append)
        for (const CommunityPost &post : m_posts)
            seen.insert(post.id);
    const std::shared_ptr<CommunityService> service = m_service;

    // Offsets and exhaustion are gathered here and written only when the load is still current: a
    // dropped load (a refresh started meanwhile) must not move them past what the feed shows.
    QHash<QString, int> offsets;
    QHash<QString, bool> exhausted;
    UserRole role = UserRole::Member;
    QList<CommunityPost> received;
    std::optional<QString> failure;
    try {
        QList<OJson> rows;
        for (qsizetype first = 0; first < sources.size(); first += feedBatch) {
            std::vector<QCoro::Task<OJson>> requests;
            const qsizetype end = std::min<qsizetype>(first + feedBatch, sources.size());
            for (qsizetype i = first; i < end; ++i)
                requests.push_back(service->call(QStringLiteral("feed"), OJson{{"community_id", communityArg(sources[i].id)},
                                                                              {"offset", sources[i].offset}}));
            for (qsizetype i = first; i < end; ++i) {
                const Source &source = sources[i];
                const OJson data = co_await std::move(requests[std::size_t(i - first)]);
                const OJson *items = Json::member(data, "items");
                if (items && !items->is_null() && !items->is_array())
                    throw CommunityFormatError(QStringLiteral("community reply: \"items\" is not a list"));
                const qsizetype count = items && items->is_array() ? qsizetype(items->size()) : 0;
                if (count > 0) {
                    for (const OJson &item : *items) {
                        if (!item.is_object())
                            throw CommunityFormatError(QStringLiteral("community reply: an item is not an object"));
                        const OJson *id = Json::member(item, "id");
                        const std::optional<QString> postId = id ? Json::stringOf(*id) : std::nullopt;
                        if (postId && seen.contains(*postId))
                            continue;
                        OJson row = item;
                        row["community_id"] = communityArg(source.id);
                        row["community_name"] = communityArg(source.name);
                        rows.append(std::move(row));
                        if (postId)
                            seen.insert(*postId);
                    }
                }
                offsets.insert(source.id, source.offset + int(count));
                exhausted.insert(source.id, count < pageSize);
                if (selectedId && source.id == *selectedId)
                    role = CommunityRole::fromJson(Json::member(data, "my_role"));
            }
        }
        for (const OJson &row : rows)
            received.append(CommunityPost::fromJson(row));
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!self || m_disposed || m_feedGeneration != f || m_generation != g)
        co_return;
    if (failure) {
        if (!append) {
            m_posts.clear();
            m_feedOffsets.clear();
            m_feedExhausted.clear();
        }
        m_error = failure;
        notify();
        co_return;
    }
    m_myRole = selectedId ? role : UserRole::Member;
    if (continuing) {
        m_feedOffsets.insert(offsets);
        m_feedExhausted.insert(exhausted);
    } else {
        m_feedOffsets = offsets;
        m_feedExhausted = exhausted;
    }
    if (append)
        m_posts += received;
    else
        m_posts = received;
    m_error.reset();
    notify();
}

QCoro::Task<> CommunityProvider::loadMoreFeed()
{
    if (m_isLoadingMore || m_circles.isEmpty() || m_posts.isEmpty() || !hasMoreFeed())
        co_return;
    m_isLoadingMore = true;
    notify();
    QPointer<CommunityProvider> self(this);
    co_await fetchFeed(true, false); // reports its failures through `error`
    if (!self || m_disposed)
        co_return;
    m_isLoadingMore = false;
    notify();
}

QCoro::Task<> CommunityProvider::selectCircle(QString id)
{
    if (m_selectedCircle && m_selectedCircle->id == id && !m_error)
        co_return;
    const auto found = std::find_if(m_circles.cbegin(), m_circles.cend(), [&id](const CommunityCircle &circle) {
        return circle.id == id && (circle.isMember || !circle.isPrivate);
    });
    if (found == m_circles.cend())
        throw CommunityException(communityProviderText("community_join_first"));
    const bool isMember = found->isMember;
    m_selectedCircle = *found;
    m_posts.clear();
    m_myRole = UserRole::Member;
    notify();
    QPointer<CommunityProvider> self(this);
    co_await fetchFeed(false, true);
    if (self && isMember)
        co_await fetchMembers();
}

QCoro::Task<> CommunityProvider::showAllCommunities()
{
    if (!m_selectedCircle)
        co_return;
    m_selectedCircle.reset();
    m_posts.clear();
    m_myRole = UserRole::Member;
    notify();
    co_await fetchFeed(false, true);
}

QCoro::Task<> CommunityProvider::fetchMembers()
{
    const QString id = selectedIdOrFail();
    QPointer<CommunityProvider> self(this);
    const int g = m_generation;
    const OJson args = OJson{{"community_id", communityArg(id)}};
    const QList<OJson> rows = co_await readWholeList(m_service, QStringLiteral("members"), args);
    if (!self || m_disposed || m_generation != g || selectedCircleId() != id)
        co_return;
    QSet<QString> friendIds;
    for (const CommunityUser &user : m_friends)
        friendIds.insert(user.id);
    QList<CommunityUser> members;
    members.reserve(rows.size());
    for (const OJson &row : rows) {
        const OJson *memberId = Json::member(row, "id");
        const std::optional<QString> text = memberId ? Json::stringOf(*memberId) : std::nullopt;
        members.append(CommunityUser::fromMemberRow(row, text && friendIds.contains(*text)));
    }
    m_members = std::move(members);
    notify();
}

// ---- people ----

QCoro::Task<> CommunityProvider::refreshSocial(bool force)
{
    if (!m_hasProfile)
        co_return;
    if (m_socialInFlight) {
        const std::shared_ptr<QPromise<void>> running = m_socialInFlight;
        co_await running->future();
        co_return;
    }
    if (!force && m_lastSocialAt && Clock::nowMs() - *m_lastSocialAt < staleAfterMs)
        co_return;
    auto flight = std::make_shared<QPromise<void>>();
    flight->start();
    m_socialInFlight = flight;
    QPointer<CommunityProvider> self(this);
    co_await runSocial();
    flight->finish();
    if (self && m_socialInFlight == flight)
        m_socialInFlight.reset();
}

QCoro::Task<> CommunityProvider::runSocial()
{
    QPointer<CommunityProvider> self(this);
    const int g = m_generation;
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson none = OJson::object();
    try {
        QCoro::Task<OJson> me = service->call(QStringLiteral("social_me"));
        QCoro::Task<QList<OJson>> friendRows = readWholeList(service, QStringLiteral("social_friends"), none);
        QCoro::Task<QList<OJson>> requestRows = readWholeList(service, QStringLiteral("social_requests"), none);
        QCoro::Task<ListOrFailure> followerRows = readWholeListOrEmpty(service, QStringLiteral("social_followers"), none);
        QCoro::Task<ListOrFailure> followingRows = readWholeListOrEmpty(service, QStringLiteral("social_following"), none);
        QCoro::Task<QList<OJson>> searchRows = readWholeList(service, QStringLiteral("social_search"),
                                                             OJson{{"search", communityArg(m_peopleQuery.trimmed())}});
        QCoro::Task<QList<OJson>> groupRows = readWholeList(service, QStringLiteral("group_list"), none);
        const OJson meData = co_await std::move(me);
        const QList<OJson> friends = co_await std::move(friendRows);
        const QList<OJson> requests = co_await std::move(requestRows);
        const ListOrFailure followers = co_await std::move(followerRows);
        const ListOrFailure following = co_await std::move(followingRows);
        const QList<OJson> search = co_await std::move(searchRows);
        const QList<OJson> groups = co_await std::move(groupRows);
        if (!self || m_disposed || m_generation != g)
            co_return;
        const OJson *profile = Json::member(meData, "profile");
        if (!profile || !profile->is_object())
            throw CommunityFormatError(QStringLiteral("community reply: \"social_me\" has no profile"));
        // Every row is read before anything changes: a row that fails leaves the lists as they were.
        CommunityUser::fromJson(*profile);
        QList<CommunityUser> friendList = readPeople(friends);
        QList<CommunityUser> requestList = readPeople(requests);
        QList<CommunityUser> followerList = readPeople(followers.rows);
        QList<CommunityUser> followingList = readPeople(following.rows);
        QList<CommunityUser> found = readPeople(search);
        QList<CommunityGroupPlan> plans;
        for (const OJson &row : groups)
            plans.append(CommunityGroupPlan::fromJson(row));
        readProfile(profile);
        m_friends = std::move(friendList);
        m_pendingRequests = std::move(requestList);
        m_followers = std::move(followerList);
        m_following = std::move(followingList);
        m_followersFailure = followers.failure;
        m_followingFailure = following.failure;
        m_discoverableUsers = std::move(found);
        m_requestSentIds = requestSentIdsOf(search);
        m_groupPlans = std::move(plans);
        m_lastSocialAt = Clock::nowMs();
        notify();
    } catch (const std::exception &e) {
        if (self && !m_disposed && m_generation == g) {
            m_error = AppMessages::instance().failureText(e);
            m_followersFailure = m_followingFailure = *m_error; // neither list was read
            notify();
        }
    }
}

QCoro::Task<> CommunityProvider::searchUsers(QString text)
{
    if (!m_hasProfile)
        co_return;
    m_peopleQuery = text.trimmed();
    QPointer<CommunityProvider> self(this);
    const int g = m_generation;
    try {
        const OJson args = OJson{{"search", communityArg(m_peopleQuery)}};
        const QList<OJson> rows = co_await readWholeList(m_service, QStringLiteral("social_search"),
                                                         args);
        if (!self || m_disposed || m_generation != g)
            co_return;
        m_discoverableUsers = readPeople(rows);
        m_requestSentIds = requestSentIdsOf(rows);
        notify();
    } catch (const std::exception &e) {
        if (self && !m_disposed && m_generation == g) {
            m_error = AppMessages::instance().failureText(e);
            notify();
        }
    }
}

QCoro::Task<QList<CommunityUser>> CommunityProvider::userFollowers(QString userId)
{
    const OJson args = OJson{{"user_id", communityArg(userId)}};
    co_return readPeople(co_await readWholeList(m_service, QStringLiteral("social_followers"),
                                                args));
}

QCoro::Task<QList<CommunityUser>> CommunityProvider::userFollowing(QString userId)
{
    const OJson args = OJson{{"user_id", communityArg(userId)}};
    co_return readPeople(co_await readWholeList(m_service, QStringLiteral("social_following"),
                                                args));
}

QCoro::Task<QList<CommunityComment>> CommunityProvider::fetchComments(QString postId, std::optional<QString> communityId)
{
    const QString id = communityIdFor(postId, communityId);
    QPointer<CommunityProvider> self(this);
    const OJson args = OJson{{"community_id", communityArg(id)}, {"post_id", communityArg(postId)}};
    const QList<OJson> rows = co_await readWholeList(
        m_service, QStringLiteral("comments"), args);
    const bool canModerate = self && canCreateOfficialPost();
    QList<CommunityComment> comments;
    comments.reserve(rows.size());
    for (const OJson &row : rows)
        comments.append(CommunityComment::fromJson(row, canModerate));
    co_return comments;
}

QCoro::Task<OJson> CommunityProvider::groupDetail(QString groupId)
{
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"group_id", communityArg(groupId)}};
    co_return co_await service->call(QStringLiteral("group_detail"), args);
}

// ---- posts ----

QCoro::Task<bool> CommunityProvider::createPost(QString category, QString body, std::optional<OJson> passage,
                                                std::optional<QString> cardPath, bool isPinned)
{
    if (!canSubmitPost())
        throw CommunityException(communityProviderText("community_sign_in_to_post"));
    const bool official = canCreateOfficialPost();
    OJson args = OJson{{"community_id", communityArg(selectedIdOrFail())}, {"body", communityArg(body.trimmed())}};
    if (passage)
        args["passage"] = *passage;
    args["category"] = communityArg(category);
    args["is_pinned"] = isPinned && official;
    args["is_approved"] = official;
    if (cardPath)
        args["card_path"] = communityArg(*cardPath);
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    co_await service->call(QStringLiteral("post"), std::move(args));
    if (self)
        co_await fetchFeed(false, true);
    co_return official;
}

QCoro::Task<QString> CommunityProvider::uploadCard(QByteArray png)
{
    if (!canCreateOfficialPost())
        throw CommunityException(communityProviderText("community_cards_admins_only"));
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(selectedIdOrFail())}, {"png", png.toBase64().toStdString()}};
    const OJson data = co_await service->call(
        QStringLiteral("card_upload"),
        args);
    co_return requiredReplyText(data, "path");
}

CommunityPost CommunityProvider::postAfterReaction(const CommunityPost &post, const QString &kind)
{
    const std::optional<QString> old = post.myReaction;
    const std::optional<QString> next = old == kind ? std::nullopt : std::optional<QString>(kind);
    QMap<QString, qint64> counts = post.reactions;
    if (old && old != next) {
        if (counts.value(*old) <= 1)
            counts.remove(*old);
        else
            counts[*old] -= 1;
    }
    if (next && next != old)
        counts[*next] = counts.value(*next) + 1;
    CommunityPost updated = post;
    updated.myReaction = next;
    updated.reactions = counts;
    updated.likesCount = counts.value(QStringLiteral("love"));
    updated.amenCount = counts.value(QStringLiteral("amen"));
    updated.isLiked = next == QStringLiteral("love");
    updated.isAmened = next == QStringLiteral("amen");
    return updated;
}

QCoro::Task<> CommunityProvider::reactToPost(QString postId, QString kind)
{
    const auto found = std::find_if(m_posts.begin(), m_posts.end(), [&postId](const CommunityPost &p) { return p.id == postId; });
    if (found == m_posts.end())
        co_return;
    const CommunityPost previous = *found;
    const CommunityPost updated = postAfterReaction(previous, kind);
    if (updated.myReaction == previous.myReaction)
        co_return;
    const QString communityId = !previous.communityId.isEmpty() ? previous.communityId : selectedIdOrFail();
    *found = updated;
    m_error.reset();
    notify();
    const OJson args = OJson{{"community_id", communityArg(communityId)},
                           {"post_id", communityArg(postId)},
                           {"kind", updated.myReaction ? OJson(communityArg(*updated.myReaction)) : OJson()}};
    std::function<void()> undo = [this, previous, updated] {
        for (CommunityPost &post : m_posts) {
            if (post == updated) {
                post = previous;
                break;
            }
        }
    };
    co_await optimisticCall(QStringLiteral("react"), args, std::move(undo));
}

QCoro::Task<bool> CommunityProvider::optimisticCall(QString op, OJson args, std::function<void()> undo)
{
    QPointer<CommunityProvider> self(this);
    std::exception_ptr failure;
    try {
        const std::shared_ptr<CommunityService> service = m_service;
        co_await service->call(std::move(op), std::move(args));
    } catch (...) {
        failure = std::current_exception();
    }
    const bool alive = self && !m_disposed;
    if (failure) {
        if (alive) {
            undo();
            notify();
        }
        std::rethrow_exception(failure);
    }
    co_return alive;
}

QCoro::Task<> CommunityProvider::toggleLike(QString postId)
{
    co_await reactToPost(std::move(postId), QStringLiteral("love"));
}

QCoro::Task<bool> CommunityProvider::action(QString op, OJson args)
{
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    std::optional<QString> failure;
    try {
        co_await service->call(std::move(op), std::move(args));
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!self || m_disposed)
        co_return !failure;
    m_error = failure;
    notify();
    co_return !failure;
}

QCoro::Task<bool> CommunityProvider::deletePost(QString postId)
{
    const QString communityId = communityIdFor(postId);
    QPointer<CommunityProvider> self(this);
    const OJson args = OJson{{"community_id", communityArg(communityId)}, {"post_id", communityArg(postId)}};
    const bool ok = co_await action(QStringLiteral("delete_post"),
                                    args);
    if (ok && self && !m_disposed) {
        m_posts.removeIf([&postId](const CommunityPost &post) { return post.id == postId; });
        notify();
    }
    co_return ok;
}

QCoro::Task<bool> CommunityProvider::reportPost(QString postId, QString reason)
{
    const OJson args = OJson{{"community_id", communityArg(selectedIdOrFail())},
                           {"post_id", communityArg(postId)},
                           {"reason", communityArg(reason)}};
    co_return co_await action(QStringLiteral("report"), args);
}

QCoro::Task<bool> CommunityProvider::blockUser(QString userId)
{
    QPointer<CommunityProvider> self(this);
    const OJson args = OJson{{"user_id", communityArg(userId)}};
    const bool ok = co_await action(QStringLiteral("block"), args);
    if (ok && self)
        co_await fetchFeed();
    if (ok && self)
        co_await refreshSocial();
    co_return ok;
}

// ---- comments ----

void CommunityProvider::adjustCommentCount(const QString &postId, int change)
{
    for (CommunityPost &post : m_posts) {
        if (post.id == postId) {
            post.commentsCount = clampedCount(post.commentsCount + change);
            return;
        }
    }
}

QCoro::Task<bool> CommunityProvider::addComment(QString postId, QString body, std::optional<QString> communityId)
{
    if (!canComment())
        throw CommunityException(communityProviderText("community_comments_restricted"));
    const QString id = communityIdFor(postId, communityId);
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(id)},
                           {"post_id", communityArg(postId)},
                           {"body", communityArg(body.trimmed())}};
    co_await service->call(QStringLiteral("comment"), args);
    if (self && !m_disposed) {
        adjustCommentCount(postId, +1);
        m_error.reset();
        notify();
    }
    co_return true;
}

QCoro::Task<> CommunityProvider::editComment(QString commentId, QString postId, QString body, std::optional<QString> communityId)
{
    if (!canComment())
        throw CommunityException(communityProviderText("community_cannot_edit_comments"));
    const QString id = communityIdFor(postId, communityId);
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(id)},
                           {"post_id", communityArg(postId)},
                           {"comment_id", communityArg(commentId)},
                           {"body", communityArg(body.trimmed())}};
    co_await service->call(QStringLiteral("edit_comment"), args);
    if (self && !m_disposed) {
        m_error.reset();
        notify();
    }
}

QCoro::Task<bool> CommunityProvider::deleteComment(QString commentId, QString postId, std::optional<QString> communityId)
{
    const QString id = communityIdFor(postId, communityId);
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(id)}, {"comment_id", communityArg(commentId)}};
    co_await service->call(QStringLiteral("delete_comment"),
                           args);
    if (self && !m_disposed) {
        adjustCommentCount(postId, -1);
        m_error.reset();
        notify();
    }
    co_return true;
}

// ---- memberships and communities ----

void CommunityProvider::setMembership(const QString &id, bool isMember, int countChange)
{
    const auto changed = [&](const CommunityCircle &circle) {
        const qint64 count = circle.memberCount + countChange;
        return circle.copyWith({.isMember = isMember, .memberCount = countChange < 0 ? clampedCount(count) : count});
    };
    for (CommunityCircle &circle : m_circles)
        if (circle.id == id)
            circle = changed(circle);
    if (m_selectedCircle && m_selectedCircle->id == id)
        m_selectedCircle = changed(*m_selectedCircle);
}

QCoro::Task<bool> CommunityProvider::joinCircle(QString id)
{
    setMembership(id, true, +1);
    notify();
    const OJson args = OJson{{"community_id", communityArg(id)}};
    std::function<void()> undo = [this, id] { setMembership(id, false, -1); };
    if (co_await optimisticCall(QStringLiteral("join"), args, std::move(undo)))
        fetchFeed(); // not waited for
    co_return true;
}

QCoro::Task<> CommunityProvider::leaveCircle(QString id)
{
    setMembership(id, false, -1);
    m_members.clear();
    notify();
    const OJson args = OJson{{"community_id", communityArg(id)}};
    std::function<void()> undo = [this, id] { setMembership(id, true, +1); };
    if (co_await optimisticCall(QStringLiteral("leave"), args, std::move(undo)))
        fetchFeed(); // not waited for
}

QCoro::Task<bool> CommunityProvider::createCircle(QString name, QString description, std::optional<QString> avatar, bool isPrivate)
{
    OJson args = OJson{{"name", communityArg(name.trimmed())}, {"description", communityArg(description.trimmed())}};
    if (avatar && !avatar->trimmed().isEmpty())
        args["avatar_url"] = communityArg(avatar->trimmed());
    args["kind"] = "group";
    args["is_private"] = isPrivate;
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson data = co_await service->call(QStringLiteral("create"), std::move(args));
    if (!self)
        co_return true;
    co_await syncLiveCommunities(true);
    const QString id = requiredReplyText(data, "id");
    if (self)
        co_await selectCircle(id);
    co_return true;
}

QCoro::Task<bool> CommunityProvider::updateCircle(QString id, QString name, QString description, std::optional<QString> avatar)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedDescription = description.trimmed();
    OJson args = OJson{{"community_id", communityArg(id)},
                       {"name", communityArg(trimmedName)},
                       {"description", communityArg(trimmedDescription)}};
    std::optional<std::optional<QString>> newAvatar;
    if (avatar) {
        // An empty picture removes the old one, here and on the server.
        const QString trimmed = avatar->trimmed();
        args["avatar_url"] = communityArg(trimmed);
        newAvatar = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    }
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    co_await service->call(QStringLiteral("edit_community"), std::move(args));
    if (!self || m_disposed)
        co_return true;
    const CommunityCircle::Changes changes{.name = trimmedName, .description = trimmedDescription, .avatarUrl = newAvatar};
    for (CommunityCircle &circle : m_circles)
        if (circle.id == id)
            circle = circle.copyWith(changes);
    if (m_selectedCircle && m_selectedCircle->id == id)
        m_selectedCircle = m_selectedCircle->copyWith(changes);
    notify();
    co_return true;
}

QCoro::Task<bool> CommunityProvider::deleteCircle(QString id)
{
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(id)}};
    co_await service->call(QStringLiteral("delete_community"), args);
    if (!self || m_disposed)
        co_return true;
    m_circles.removeIf([&id](const CommunityCircle &circle) { return circle.id == id; });
    if (m_selectedCircle && m_selectedCircle->id == id) {
        if (m_circles.isEmpty())
            m_selectedCircle.reset();
        else
            m_selectedCircle = m_circles.first();
    }
    notify();
    // The combined feed of the communities left is read again; only with none left is it empty.
    if (m_circles.isEmpty()) {
        m_posts.clear();
        notify();
    } else {
        co_await fetchFeed(false, true);
    }
    co_return true;
}

QCoro::Task<bool> CommunityProvider::joinByInviteCode(QString code)
{
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"code", communityArg(code.trimmed())}};
    const OJson data = co_await service->call(QStringLiteral("join"), args);
    if (!self)
        co_return true;
    co_await syncLiveCommunities(true);
    const QString id = requiredReplyText(data, "id");
    if (self)
        co_await selectCircle(id);
    co_return true;
}

QCoro::Task<std::optional<QString>> CommunityProvider::generateInviteCode(QString id)
{
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(id)}};
    const OJson data = co_await service->call(QStringLiteral("invite"), args);
    const OJson *code = Json::member(data, "code");
    co_return code ? Json::stringOf(*code) : std::nullopt;
}

QCoro::Task<> CommunityProvider::addMember(QString userId, QString communityId)
{
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(communityId)}, {"user_id", communityArg(userId)}};
    co_await service->call(QStringLiteral("add_member"),
                           args);
    if (self)
        co_await syncLiveCommunities(true);
}

QCoro::Task<> CommunityProvider::assignRole(QString userId, UserRole role)
{
    const QString id = selectedIdOrFail();
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"community_id", communityArg(id)},
                           {"user_id", communityArg(userId)},
                           {"role", communityArg(CommunityRole::name(role))}};
    co_await service->call(QStringLiteral("set_member_role"), args);
    if (self)
        co_await fetchMembers();
    if (self)
        co_await fetchFeed();
}

// ---- follows, profile ----

QCoro::Task<> CommunityProvider::toggleFollow(QString userId)
{
    const auto found = std::find_if(m_discoverableUsers.begin(), m_discoverableUsers.end(),
                                    [&userId](const CommunityUser &user) { return user.id == userId; });
    const bool followingNow = found != m_discoverableUsers.end() ? found->isFollowing : followingIds().contains(userId);
    const bool follow = !followingNow;
    const qint64 previousFollowingCount = m_followingCount;
    std::optional<CommunityUser> previous;
    std::optional<CommunityUser> updated;
    if (found != m_discoverableUsers.end()) {
        previous = *found;
        updated = found->copyWith(clampedCount(found->followersCount + (follow ? 1 : -1)), follow);
        *found = *updated;
    }
    m_followingCount = clampedCount(m_followingCount + (follow ? 1 : -1));
    notify();

    const OJson args = OJson{{"user_id", communityArg(userId)}};
    const QString op = follow ? QStringLiteral("social_follow") : QStringLiteral("social_unfollow");
    std::function<void()> undo = [this, previous, updated, previousFollowingCount] {
        if (updated) {
            for (CommunityUser &user : m_discoverableUsers) {
                if (user == *updated) {
                    user = *previous;
                    break;
                }
            }
        }
        m_followingCount = previousFollowingCount;
    };
    const bool alive = co_await optimisticCall(op, args, std::move(undo));
    if (!alive)
        co_return;

    // The server accepted: the person joins or leaves the following list now, whether or not the
    // refresh below runs (it does nothing within 300 s of the last one).
    bool known = !follow;
    if (follow) {
        if (!followingIds().contains(userId)) {
            std::optional<CommunityUser> person = updated;
            for (const QList<CommunityUser> *list : {&m_followers, &m_friends, &m_pendingRequests, &m_members}) {
                for (const CommunityUser &user : *list)
                    if (!person && user.id == userId)
                        person = user;
            }
            if (person) {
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
    notify();
    // A person followed from nowhere in the loaded lists is read with the next refresh, which then runs.
    co_await refreshSocial(!known);
}

QCoro::Task<> CommunityProvider::completeOnboarding(bool visible, QString name)
{
    const QString trimmed = name.trimmed();
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"visible", visible}, {"name", communityArg(trimmed.isEmpty() ? currentUserName() : trimmed)}};
    const OJson data = co_await service->call(
        QStringLiteral("social_onboard"),
        args);
    const OJson *profile = Json::member(data, "profile");
    if (!profile || !profile->is_object())
        throw CommunityFormatError(QStringLiteral("community reply: \"social_onboard\" has no profile"));
    if (!self || m_disposed)
        co_return;
    readProfile(profile);
    co_await syncLiveCommunities(true);
}

QCoro::Task<> CommunityProvider::toggleVisibility(bool visible)
{
    co_await completeOnboarding(visible, currentUserName());
}

// ---- group reading plans ----

QCoro::Task<QString> CommunityProvider::startGroup(OJson plan, std::optional<QString> communityId, QStringList friendIds)
{
    OJson args = OJson{{"plan", std::move(plan)}};
    if (communityId) {
        args["community_id"] = communityArg(*communityId);
    } else {
        OJson ids = OJson::array();
        for (const QString &id : friendIds)
            ids.push_back(communityArg(id));
        args["friends"] = std::move(ids);
    }
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson data = co_await service->call(QStringLiteral("group_start"), std::move(args));
    if (self)
        co_await refreshSocial();
    co_return requiredReplyText(data, "id");
}

QCoro::Task<> CommunityProvider::markGroupDay(QString groupId, int day, bool complete)
{
    QPointer<CommunityProvider> self(this);
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"group_id", communityArg(groupId)}, {"day", day}, {"complete", complete}};
    co_await service->call(QStringLiteral("group_complete"),
                           args);
    if (self)
        co_await refreshSocial();
}

QCoro::Task<OJson> CommunityProvider::joinGroup(QString groupId)
{
    const std::shared_ptr<CommunityService> service = m_service;
    const OJson args = OJson{{"group_id", communityArg(groupId)}};
    co_return co_await service->call(QStringLiteral("group_join"), args);
}

// ---- for views ----

namespace {
// Starts a load for a view; its failures are in `error`, anything else is only logged.
void startCommunityLoad(QCoro::Task<> task)
{
    [](QCoro::Task<> running) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            debugLog(QStringLiteral("Community: a load failed: ") + ::errorText(e));
        }
    }(std::move(task));
}
} // namespace

void CommunityProvider::startSync(bool force)
{
    startCommunityLoad(syncLiveCommunities(force));
}

void CommunityProvider::startRefreshSocial(bool force)
{
    startCommunityLoad(refreshSocial(force));
}

void CommunityProvider::startLoadMoreFeed()
{
    startCommunityLoad(loadMoreFeed());
}

void CommunityProvider::startSearchUsers(const QString &text)
{
    startCommunityLoad(searchUsers(text));
}

void CommunityProvider::startShowAllCommunities()
{
    startCommunityLoad(showAllCommunities());
}
