/*
 * Keeps the community page's post, people and popular lists in step with one CommunityProvider and
 * starts the page's loads and writes. Provider notifications run checkToken and then update, which
 * derives the pinned post, follower ids and popular list again and emits dataChanged. View choices
 * go straight to the filters and emit viewChanged. Card actions share the m_actionBusy flag, and
 * those started through participate must pass the gate first. A first-visit check, run after a tab
 * or token change, leads to onboarding or to the passage draft.
 */
#include "pages/community/CommunityPageState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/Json.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"
#include "widgets/community/CommunityFormat.h"

#include <QJsonDocument>
#include <algorithm>

namespace {

constexpr int shortMessageMs = 4000;

QString pageText(const char *key)
{
    return AppMessages::instance().text(QString::fromLatin1(key));
}

using CommunityCalls::dropResult;

} // namespace

// ---- people ----

CommunityPeopleFilter::CommunityPeopleFilter(bool visibleOnly, QObject *parent)
    : QSortFilterProxyModel(parent), m_visibleOnly(visibleOnly)
{
    // These are the proxy's own signals, so a person hidden or shown by the filter changes the
    // count just as one removed from or added to the source does.
    connect(this, &QAbstractItemModel::rowsInserted, this, &CommunityPeopleFilter::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CommunityPeopleFilter::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &CommunityPeopleFilter::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &CommunityPeopleFilter::countChanged);
}

void CommunityPeopleFilter::setPeople(RowListModel<CommunityUser> *people)
{
    // Set before the source model, because a view reacting to the reset makes filterAcceptsRow
    // run, and that reads m_people. With the old pointer it would test the wrong list.
    m_people = people;
    setSourceModel(people);
}

void CommunityPeopleFilter::setQuery(const QString &query)
{
    // Normalised before the comparison, so going from "ann" to "Ann " does not filter again.
    const QString lower = query.trimmed().toLower();
    if (!setIfChanged(m_lowerQuery, lower))
        return;
    invalidateFilter();
    emit countChanged();
}

void CommunityPeopleFilter::setFollowerIds(const QSet<QString> &ids)
{
    if (ids == m_followerIds)
        return;
    m_followerIds = ids;
    // Followers play no part in the filter, so no row moves and only this role is announced. An
    // empty list has no last row to build an index from.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {followsYouRole()});
}

const CommunityUser &CommunityPeopleFilter::userAt(int row) const
{
    // The row counts filtered rows and must exist. If the first source person is hidden, row 0
    // here is source row 1.
    return m_people->rows().at(mapToSource(index(row, 0)).row());
}

int CommunityPeopleFilter::followsYouRole() const
{
    // This number must stay clear of the source model's roles, since data answers it before the
    // source is asked.
    return Qt::UserRole + 500;
}

QHash<int, QByteArray> CommunityPeopleFilter::roleNames() const
{
    // Starts from the source's names, so delegates can read the person's own roles beside the
    // added one.
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(followsYouRole(), "followsYou");
    return names;
}

QVariant CommunityPeopleFilter::data(const QModelIndex &index, int role) const
{
    if (role == followsYouRole())
        return index.isValid() ? QVariant(m_followerIds.contains(userAt(index.row()).id)) : QVariant();
    return QSortFilterProxyModel::data(index, role);
}

bool CommunityPeopleFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The list is flat, so child rows are refused. The size check keeps the lookup below within
    // the rows.
    if (sourceParent.isValid() || !m_people || sourceRow >= m_people->rows().size())
        return false;
    const CommunityUser &user = m_people->rows().at(sourceRow);
    if (m_visibleOnly && !user.isVisible)
        return false;
    // Either the name or the handle may match; an empty query lets everyone left through.
    return m_lowerQuery.isEmpty() || user.name.toLower().contains(m_lowerQuery)
           || user.handle.toLower().contains(m_lowerQuery);
}

// ---- the page ----

CommunityPageState::CommunityPageState(QObject *parent)
    : QObject(parent),
      m_visiblePosts(new CommunityPostFilter(this)),
      m_prayerPosts(new CommunityPostFilter(this)),
      m_people(new CommunityPeopleFilter(true, this)),
      m_popular(newCommunityDirectoryCardModel(this))
{
    // The same order that setFeedMode applies for "suggested".
    m_visiblePosts->setOrder(CommunityPostFilter::Engagement);
    m_prayerPosts->setCategory(QStringLiteral("prayer"));
    // Single shot and restarted by each setPeopleText call, so a burst of typing leads to one
    // search. The query is read when the timer fires, which makes it the last text typed.
    m_peopleSearch.setSingleShot(true);
    m_peopleSearch.setInterval(peopleSearchDelayMs);
    connect(&m_peopleSearch, &QTimer::timeout, this, [this] {
        if (m_community)
            m_community->people()->startSearchUsers(m_peopleQuery);
    });
}

void CommunityPageState::setCommunity(CommunityProvider *community)
{
    if (community == m_community)
        return;
    if (m_community)
        m_community->unfollow(this);
    m_community = community;
    m_visiblePosts->setCommunity(community);
    m_prayerPosts->setCommunity(community);
    // The cast is unchecked: discoverableUserModel must stay a RowListModel of CommunityUser,
    // because the filter reads its rows directly.
    m_people->setPeople(community ? static_cast<RowListModel<CommunityUser> *>(community->people()->discoverableUserModel()) : nullptr);
    if (community) {
        community->follow(this, CommunityProvider::Feed | CommunityProvider::People, [this] { onCommunityChanged(); });
        // Remembers the token in force now, so the provider's next notification is not taken for a
        // token change. No auth service and no token both count as nullopt.
        m_tokenSnapshot = community->auth() ? community->auth()->token() : std::nullopt;
        m_tokenSeen = true;
    }
    update();
    emit communityChanged();
}

void CommunityPageState::onCommunityChanged()
{
    checkToken();
    update();
}

void CommunityPageState::checkToken()
{
    if (!m_community || !m_community->auth())
        return;
    // Notifications arrive for many reasons; only a token that differs from the remembered one
    // goes further, be it a sign-in, a sign-out or a replaced token.
    const std::optional<QString> token = m_community->auth()->token();
    if (m_tokenSeen && token == m_tokenSnapshot)
        return;
    m_tokenSnapshot = token;
    m_tokenSeen = true;
    // Another token may mean another account, so onboarding may be offered again.
    m_onboardingShown = false;
    // After the change has been drawn, as after the first frame.
    QTimer::singleShot(0, this, &CommunityPageState::startFirstVisitCheck);
}

void CommunityPageState::update()
{
    const QList<CommunityPost> posts = m_community ? m_community->feed()->posts() : QList<CommunityPost>();
    const std::optional<CommunityPost> pinned = pinnedAnnouncement(posts, m_community ? m_community->feed()->selectedCircleId() : QString());
    // The pinned post is shown apart from the list through pinnedPost, so it is left out here and
    // does not appear twice. An empty id excludes nothing.
    m_visiblePosts->setExcludedId(pinned ? pinned->id : QString());
    m_people->setFollowerIds(m_community ? m_community->people()->followerIds() : QSet<QString>());
    m_popular->setRows(popular(m_community ? m_community->feed()->circles() : QList<CommunityCircle>()));
    emit dataChanged();
}

void CommunityPageState::setInitialPassage(const QVariantMap &passage)
{
    if (setIfChanged(m_initialPassage, passage))
        emit viewChanged();
}

void CommunityPageState::setCurrentTab(int tab)
{
    // Tabs run from 0 to 3; other numbers leave the current tab as it is.
    if (tab == m_currentTab || tab < 0 || tab > 3)
        return;
    m_currentTab = tab;
    emit viewChanged();
    // Checked at each switch; m_onboardingShown and m_draftShown keep the page from asking again.
    startFirstVisitCheck();
    // Tabs 1 and 2 are the ones that use the social data, the same pair manualRefresh looks for.
    // Here the refresh is not forced.
    if ((tab == 1 || tab == 2) && m_community)
        m_community->people()->startRefreshSocial(false);
}

void CommunityPageState::setFeedMode(const QString &mode)
{
    // Any value other than "latest" becomes "suggested", so m_feedMode holds one of these two
    // after a call.
    const QString next = mode == QLatin1String("latest") ? mode : QStringLiteral("suggested");
    if (!setIfChanged(m_feedMode, next))
        return;
    m_visiblePosts->setOrder(next == QLatin1String("latest") ? CommunityPostFilter::Newest : CommunityPostFilter::Engagement);
    emit viewChanged();
}

void CommunityPageState::setCategory(const QString &category)
{
    // An empty category is ignored; the value for no restriction is "all", as resetFilters passes
    // it.
    if (category == m_category || category.isEmpty())
        return;
    m_category = category;
    m_visiblePosts->setCategory(category);
    emit viewChanged();
}

void CommunityPageState::setPostQuery(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (!setIfChanged(m_postQuery, trimmed))
        return;
    m_visiblePosts->setQuery(trimmed);
    emit viewChanged();
}

void CommunityPageState::setPostSearchOpen(bool open)
{
    if (setIfChanged(m_postSearchOpen, open))
        emit viewChanged();
}

void CommunityPageState::resetFilters()
{
    // Goes through the setters so that the post filter follows, and viewChanged is emitted only
    // for what really changed.
    setPostQuery(QString());
    setCategory(QStringLiteral("all"));
}

void CommunityPageState::setPeopleText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The people already loaded are narrowed at once, while the provider's search waits for the
    // timer.
    if (trimmed != m_peopleQuery) {
        m_peopleQuery = trimmed;
        m_people->setQuery(trimmed);
        emit viewChanged();
    }
    // Restarted even when the trimmed text is the same, so an added space also puts the search
    // off.
    m_peopleSearch.start();
}

QVariantMap CommunityPageState::pinnedPost() const
{
    if (!m_community)
        return {};
    // Uses the same rule and arguments as update, so the post shown here is the one left out of
    // the list.
    const std::optional<CommunityPost> pinned = pinnedAnnouncement(m_community->feed()->posts(), m_community->feed()->selectedCircleId());
    if (!pinned)
        return {};
    return {{QStringLiteral("id"), pinned->id},
            {QStringLiteral("content"), pinned->content},
            {QStringLiteral("communityId"), pinned->communityId},
            {QStringLiteral("communityName"), pinned->communityName}};
}

QVariantMap CommunityPageState::selectedCircle() const
{
    // An empty map stands for no selection.
    if (!m_community || !m_community->feed()->selectedCircle())
        return {};
    const CommunityCircle &circle = *m_community->feed()->selectedCircle();
    return {{QStringLiteral("id"), circle.id},
            {QStringLiteral("name"), circle.name},
            {QStringLiteral("description"), circle.description},
            {QStringLiteral("isChannel"), circle.kind == QLatin1String("channel")},
            {QStringLiteral("isPrivate"), circle.isPrivate},
            {QStringLiteral("isOwner"), circle.isOwner},
            {QStringLiteral("isMember"), circle.isMember},
            {QStringLiteral("memberCount"), circle.memberCount},
            {QStringLiteral("avatarUrl"), circle.avatarUrl.value_or(QString())},
            {QStringLiteral("avatarSource"), communityImageSource(circle.avatarUrl)}};
}

int CommunityPageState::pendingRequestCount() const
{
    return m_community ? int(m_community->people()->pendingRequests().size()) : 0;
}

int CommunityPageState::myPostCount() const
{
    // Without a profile id there is nothing to compare; an empty id would count posts whose author
    // is empty. Only posts now in the feed are counted.
    if (!m_community || m_community->people()->profileId().isEmpty())
        return 0;
    const QString me = m_community->people()->profileId();
    const QList<CommunityPost> posts = m_community->feed()->posts();
    return int(std::count_if(posts.begin(), posts.end(), [&me](const CommunityPost &post) { return post.authorId == me; }));
}

qreal CommunityPageState::sidePadding(qreal width)
{
    return CommunityFormat::sidePadding(width);
}

std::optional<CommunityPost> CommunityPageState::pinnedAnnouncement(const QList<CommunityPost> &posts, const QString &selectedId)
{
    std::optional<CommunityPost> newest;
    for (const CommunityPost &post : posts) {
        // With no community selected, pinned posts of all communities compete; otherwise only
        // those of the selected one.
        if (!post.isPinned || (!selectedId.isEmpty() && post.communityId != selectedId))
            continue;
        // Strictly later wins, so of two posts with equal times the first in the list is kept.
        if (!newest || post.createdAt > newest->createdAt)
            newest = post;
    }
    return newest;
}

QList<CommunityCircle> CommunityPageState::popular(const QList<CommunityCircle> &circles)
{
    QList<CommunityCircle> open;
    for (const CommunityCircle &circle : circles)
        if (!circle.isPrivate)
            open.append(circle);
    // Larger communities come first and equal sizes go by name: B with 40 members, A with 40 and C
    // with 90 give C, A, B.
    std::stable_sort(open.begin(), open.end(), [](const CommunityCircle &a, const CommunityCircle &b) {
        if (a.memberCount != b.memberCount)
            return a.memberCount > b.memberCount;
        return a.name < b.name;
    });
    // The size is checked first because resize would also lengthen a shorter list: 12 open
    // communities become 10, while 7 stay 7.
    if (open.size() > 10)
        open.resize(10);
    return open;
}

// ---- writes ----

CommunityPageState::Gate CommunityPageState::gate() const
{
    // Sign-in is tested before membership, so a signed-out reader is asked to sign in even in a
    // private community.
    if (!m_community || !m_community->isSignedIn())
        return Gate::SignInFirst;
    const std::optional<CommunityCircle> &selected = m_community->feed()->selectedCircle();
    // Membership matters only for a selected private community; with a public one or none
    // selected, being signed in is enough.
    if (selected && selected->isPrivate && !selected->isMember)
        return Gate::JoinFirst;
    return Gate::Allowed;
}

bool CommunityPageState::participate(Action action)
{
    // The comments' gate, with its messages.
    return mayComment() && communityAction(std::move(action));
}

bool CommunityPageState::communityAction(Action action)
{
    // A second action while one runs is dropped without a message. The returned true means only
    // that the action has started, since its failure arrives later through message.
    if (m_actionBusy || !m_community)
        return false;
    m_actionBusy = true;
    emit viewChanged();
    CommunityCalls::runCall(this, [community = m_community.data(), action] { return action(community); },
                            [this](const std::optional<QString> &failure) {
                                // The flag is cleared on success and on failure alike, before the
                                // message goes out, so a handler of that message can start another
                                // action.
                                m_actionBusy = false;
                                emit viewChanged();
                                if (failure)
                                    emit message(*failure, shortMessageMs);
                            });
    return true;
}

void CommunityPageState::like(const QString &postId)
{
    participate([postId](CommunityProvider *c) { return c->feed()->toggleLike(postId); });
}

void CommunityPageState::report(const QString &postId)
{
    // The reason sent is a fixed interface text, not something the user types.
    const QString reason = pageText("community_report_reason");
    participate([postId, reason](CommunityProvider *c) { return dropResult(c->feed()->reportPost(postId, reason)); });
}

void CommunityPageState::block(const QString &userId)
{
    participate([userId](CommunityProvider *c) { return dropResult(c->feed()->blockUser(userId)); });
}

void CommunityPageState::deletePost(const QString &postId)
{
    communityAction([postId](CommunityProvider *c) { return dropResult(c->feed()->deletePost(postId)); });
}

void CommunityPageState::follow(const QString &userId)
{
    communityAction([userId](CommunityProvider *c) { return c->people()->toggleFollow(userId); });
}

void CommunityPageState::selectCircle(const QString &id)
{
    // Selecting skips the gate, so reading a community does not ask for sign-in here.
    communityAction([id](CommunityProvider *c) { return c->feed()->selectCircle(id); });
}

void CommunityPageState::showAllCommunities()
{
    communityAction([](CommunityProvider *c) { return c->feed()->showAllCommunities(); });
}

void CommunityPageState::joinCircle(const QString &id)
{
    // Must not go through participate: with a private community selected, its gate would refuse
    // the very join that lifts the refusal.
    communityAction([id](CommunityProvider *c) { return dropResult(c->feed()->joinCircle(id)); });
}

void CommunityPageState::leaveCircle(const QString &id)
{
    communityAction([id](CommunityProvider *c) { return c->feed()->leaveCircle(id); });
}

bool CommunityPageState::mayComment()
{
    // More than a query: a refusal emits the sign-in request or the join message, so call this
    // only when the user tries to take part.
    switch (gate()) {
    case Gate::SignInFirst:
        emit signInRequested();
        return false;
    case Gate::JoinFirst:
        emit message(pageText("community_join_private_first"), shortMessageMs);
        return false;
    case Gate::Allowed:
        break;
    }
    return true;
}

// ---- loads ----

QCoro::Task<> CommunityPageState::manualRefresh()
{
    // The page or the provider can be destroyed during a wait, so both are held in guarded
    // pointers and tested after it before any member is touched.
    QPointer<CommunityPageState> self(this);
    QPointer<CommunityProvider> community = m_community;
    if (!community)
        co_return;
    m_refreshing = true;
    emit viewChanged();
    co_await community->feed()->syncLiveCommunities(true);
    // The tab is read after the first wait, so the one open by then decides whether the social
    // data is loaded too.
    if (self && community && (m_currentTab == 1 || m_currentTab == 2))
        co_await community->people()->refreshSocial(true);
    // Tests only the page: if the provider has gone, the refreshing flag must still be cleared.
    if (!self)
        co_return;
    m_refreshing = false;
    emit viewChanged();
}

void CommunityPageState::refresh()
{
    // One refresh at a time; the started task is not waited for.
    if (!m_refreshing)
        manualRefresh();
}

void CommunityPageState::retry()
{
    if (m_community && !m_community->feed()->isSyncing())
        m_community->feed()->startSync(true);
}

QCoro::Task<> CommunityPageState::checkOnboardingAndDraft()
{
    QPointer<CommunityPageState> self(this);
    QPointer<CommunityProvider> community = m_community;
    if (!community)
        co_return;
    // The order matters: the provider has to be ready before the sync, and the profile is judged
    // only after the sync has ended.
    co_await community->ready();
    if (!self || !community)
        co_return;
    co_await community->feed()->syncLiveCommunities(false);
    // Signed out or with an error set, the check ends without asking for anything; the next tab or
    // token change runs it again.
    if (!self || !community || !community->isSignedIn() || community->error())
        co_return;
    if (!community->people()->hasProfile()) {
        // Onboarding is requested once until the token changes. The draft is held back meanwhile,
        // and onboardingDone opens it.
        if (!m_onboardingShown) {
            m_onboardingShown = true;
            emit onboardingRequested();
        }
        co_return;
    }
    openDraftIfDue();
}

void CommunityPageState::startFirstVisitCheck()
{
    checkOnboardingAndDraft();
}

void CommunityPageState::onboardingDone()
{
    openDraftIfDue();
}

bool CommunityPageState::openDraftIfDue()
{
    // A draft needs a passage to quote, must not have been requested before and requires the right
    // to create official posts.
    if (m_initialPassage.isEmpty() || m_draftShown || !m_community || !m_community->feed()->canCreateOfficialPost())
        return false;
    // Set before the signal, so a check set off by its handler cannot request a second draft.
    m_draftShown = true;
    emit draftRequested();
    return true;
}

// Returns true when the post was published and false when it is pending. Failures are thrown, so
// callers need something like runCall to turn them into text. The parameters are copies because
// they are used after the first wait.
QCoro::Task<bool> CommunityPageState::submitPost(QString text, QString category, bool pinned, QByteArray cardPng,
                                                 bool withPassage)
{
    QPointer<CommunityPageState> self(this);
    QPointer<CommunityProvider> community = m_community;
    if (!community)
        throw CommunityException(pageText("community_choose_first"));
    std::optional<OJson> passage;
    // Converted by way of JSON text, and read before the first wait, while the page still exists.
    if (withPassage && !m_initialPassage.isEmpty())
        passage = Json::parse(QJsonDocument::fromVariant(m_initialPassage).toJson(QJsonDocument::Compact));
    std::optional<QString> cardPath;
    // The upload comes first because createPost needs the path it returns; without an image the
    // path stays unset.
    if (!cardPng.isEmpty())
        cardPath = co_await community->feed()->uploadCard(cardPng);
    // If the provider disappeared during the upload, no post is created.
    if (!community)
        throw CommunityException(pageText("community_account_changed"));
    const bool published = co_await community->feed()->createPost(category, text, passage, cardPath, pinned);
    // A page closed in the meantime loses only the message; the post has been sent and the result
    // is still returned.
    if (self)
        emit message(pageText(published ? "community_post_published" : "community_post_pending"), shortMessageMs);
    co_return published;
}

QString CommunityPageState::composerRefusal(const QString &text, bool hasPassage)
{
    // Text or a passage is required; a card image alone is not enough.
    return text.trimmed().isEmpty() && !hasPassage ? pageText("community_composer_empty") : QString();
}

void CommunityPageState::publish(const QString &text, const QString &category, bool pinned, const QByteArray &cardPng,
                                 bool withPassage)
{
    // A passage counts only if it was asked for and exists, so blank text with withPassage set but
    // no initial passage is refused.
    const QString refusal = composerRefusal(text, withPassage && !m_initialPassage.isEmpty());
    if (!refusal.isEmpty()) {
        emit publishFinished(refusal);
        return;
    }
    // An empty string in publishFinished means success, and that covers a pending post as well as
    // a published one.
    CommunityCalls::runCall(this,
                            [this, text = text.trimmed(), category, pinned, cardPng, withPassage] {
                                return dropResult(submitPost(text, category, pinned, cardPng, withPassage));
                            },
                            [this](const std::optional<QString> &failure) { emit publishFinished(failure.value_or(QString())); });
}

void CommunityPageState::saveOnboarding(bool visible)
{
    if (!m_community)
        return;
    QString name = m_community->auth() ? m_community->auth()->property("name").toString().trimmed() : QString();
    // A name of only spaces is empty after trimming and also gets the default.
    if (name.isEmpty())
        name = pageText("community_default_name");
    CommunityCalls::runCall(this, [community = m_community, visible, name] { return community->people()->completeOnboarding(visible, name); },
                            [this](const std::optional<QString> &failure) {
                                if (failure)
                                    emit onboardingFailed(*failure);
                                else
                                    emit onboardingSaved();
                            });
}

void CommunityPageState::joinByCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    // A blank code is ignored without a message.
    if (trimmed.isEmpty() || !m_community)
        return;
    // Runs outside communityAction because success needs its own message, so m_actionBusy neither
    // blocks it nor is set by it.
    CommunityCalls::runCall(this, [community = m_community, trimmed] { return dropResult(community->feed()->joinByInviteCode(trimmed)); },
                            [this](const std::optional<QString> &failure) {
                                emit message(failure ? AppMessages::instance().text(QStringLiteral("community_join_failed"),
                                                                                    {{QStringLiteral("error"), *failure}})
                                                     : pageText("community_joined"),
                                             shortMessageMs);
                            });
}

void CommunityPageState::setVisibility(bool visible)
{
    if (!m_community)
        return;
    // communityAction reports only failures, while this caller also has to announce success
    // through visibilitySaved.
    CommunityCalls::runCall(this, [community = m_community, visible] { return community->people()->toggleVisibility(visible); },
                            [this](const std::optional<QString> &failure) {
                                if (failure)
                                    emit message(*failure, shortMessageMs);
                                else
                                    emit visibilitySaved();
                            });
}
