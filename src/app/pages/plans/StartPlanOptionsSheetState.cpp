/*
 * Holds the choices for starting a plan and runs the start as a coroutine. Partner choices go
 * through refreshPartners(), which rebuilds both lists from the community state and emits changed,
 * the one signal behind the properties. start() checks the choices, sets busy and hands copies to
 * perform(), which ends either in started or in an error text with busy cleared. While busy, the
 * mode and the chosen partners cannot change.
 */
#include "pages/plans/StartPlanOptionsSheetState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "platform/UserError.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityGroups.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "providers/ReadingPlanProvider.h"
#include "utils/FollowedSource.h"

StartPlanOptionsSheetState::StartPlanOptionsSheetState(QObject *parent) : QObject(parent) {}

void StartPlanOptionsSheetState::setProvider(ReadingPlanProvider *provider)
{
    if (!followSource(m_provider, provider, this, &ReadingPlanProvider::changed, &StartPlanOptionsSheetState::changed))
        return;
    emit changed();
}

// The old community is unfollowed before the pointer is replaced, or its updates would go on
// reaching this state. No changed is emitted here because refreshPartners() does it; a null
// community leaves both lists empty.
void StartPlanOptionsSheetState::setCommunity(CommunityProvider *community)
{
    if (community == m_community)
        return;
    if (m_community)
        m_community->unfollow(this);
    m_community = community;
    if (community)
        community->follow(this, CommunityProvider::Feed | CommunityProvider::People, [this] { refreshPartners(); });
    refreshPartners();
}

void StartPlanOptionsSheetState::setPlanId(const QString &planId)
{
    if (setIfChanged(m_planId, planId))
        emit changed();
}

QString StartPlanOptionsSheetState::heading() const
{
    const ReadingPlan *plan = m_provider ? m_provider->plan(m_planId) : nullptr;
    return AppMessages::instance().text(QStringLiteral("plan_options_heading"),
                                        {{QStringLiteral("title"), plan ? plan->title : QString()}});
}

void StartPlanOptionsSheetState::setMode(const QString &mode)
{
    if (mode == m_mode || m_busy)
        return;
    m_mode = mode;
    emit changed();
}

// A missing community state counts as a missing profile, so start() refuses before perform() is
// reached.
bool StartPlanOptionsSheetState::needsProfile() const
{
    return m_mode != ActivePlanState::solo && !(m_community && m_community->people()->hasProfile());
}

void StartPlanOptionsSheetState::toggleFriend(const QString &id)
{
    if (m_busy)
        return;
    // remove() tells whether the id was chosen; if it was not, it is inserted, so a second tap
    // undoes the first.
    if (!m_selectedFriendIds.remove(id))
        m_selectedFriendIds.insert(id);
    refreshPartners();
}

void StartPlanOptionsSheetState::selectCommunity(const QString &id)
{
    if (m_busy)
        return;
    m_selectedCommunityId = id;
    refreshPartners();
}

void StartPlanOptionsSheetState::syncCommunities()
{
    if (m_community)
        m_community->feed()->syncLiveCommunities(); // not waited for
}

// The selected flags are worked out anew on each rebuild from ids kept outside the rows, so a
// choice survives a reload of the lists.
void StartPlanOptionsSheetState::refreshPartners()
{
    QList<PlanPartnerRow> friends;
    QList<PlanPartnerRow> communities;
    if (m_community) {
        for (const CommunityUser &user : m_community->people()->friends())
            friends.append({user.id, user.name, m_selectedFriendIds.contains(user.id)});
        for (const CommunityCircle &circle : m_community->feed()->circles())
            if (circle.isMember)
                communities.append({circle.id, circle.name, circle.id == m_selectedCommunityId});
    }
    m_friends.setRows(std::move(friends));
    m_communities.setRows(std::move(communities));
    emit changed();
}

void StartPlanOptionsSheetState::start()
{
    if (m_busy)
        return;
    const bool withFriends = m_mode == ActivePlanState::friends;
    const bool withCommunity = m_mode == ActivePlanState::community;
    // Friends mode needs at least one friend, community mode a chosen community, and both need a
    // profile; solo mode passes straight through.
    if ((withFriends || withCommunity)
        && (needsProfile() || (withFriends && m_selectedFriendIds.isEmpty()) || (withCommunity && !m_selectedCommunityId))) {
        m_errorText = AppMessages::instance().text(QStringLiteral("plan_options_choose"));
        emit changed();
        return;
    }
    // Busy is set before perform() because a QCoro task runs at once up to its first suspension
    // and may already fail and clear the flag; set afterwards, it would stay on.
    m_busy = true;
    m_errorText.clear();
    emit changed();
    // Only the current mode's choice is sent: in friends mode with two friends chosen, the
    // community is nullopt even if one was picked earlier.
    perform(QPointer(this), m_provider, m_community, m_planId, m_mode,
            withCommunity ? m_selectedCommunityId : std::nullopt,
            withFriends ? m_selectedFriendIds.values() : QStringList());
}

// Static, with parameters taken by value, so the coroutine owns what it needs across suspensions.
// The sheet or the providers may be destroyed meanwhile, which the QPointers then show as null.
QCoro::Task<> StartPlanOptionsSheetState::perform(QPointer<StartPlanOptionsSheetState> self,
                                                  QPointer<ReadingPlanProvider> provider,
                                                  QPointer<CommunityProvider> community, QString planId, QString mode,
                                                  std::optional<QString> communityId, QStringList friendIds)
{
    try {
        if (!provider)
            throw UserError(QStringLiteral("error_unexpected"), QStringLiteral("the reading plans are gone"));
        if (mode == ActivePlanState::solo) {
            co_await provider->startPlan(planId);
        } else {
            const ReadingPlan *plan = provider->plan(planId);
            if (!plan)
                throw UserError(QStringLiteral("plan_unknown"));
            // The JSON is taken before the wait, since the raw plan pointer may no longer be valid
            // once the coroutine resumes.
            const OJson planJson = plan->toJson();
            if (!community)
                throw UserError(QStringLiteral("error_unexpected"), QStringLiteral("the community state is gone"));
            const QString groupId = co_await community->groups()->startGroup(planJson, communityId, friendIds);
            // The provider was checked above but may have been destroyed while the group was being
            // made.
            if (!provider)
                throw UserError(QStringLiteral("error_unexpected"), QStringLiteral("the reading plans are gone"));
            co_await provider->importSharedPlan(groupId, planJson);
        }
    } catch (const std::exception &e) {
        if (self) {
            self->m_busy = false;
            self->m_errorText = AppMessages::instance().failureText(e);
            emit self->changed();
        }
        co_return;
    }
    if (self)
        emit self->started();
}
