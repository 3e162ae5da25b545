/*
 * Turns the provider's communities into the filtered card list and runs the card actions. Provider
 * changes and both filters end in update, which rebuilds the rows from the feed and then emits
 * changed. The join, leave and view slots all go through act, which holds m_busyId for the length
 * of the call and records its failure.
 */
#include "pages/community/CommunityDirectoryPageState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

CommunityDirectoryPageState::CommunityDirectoryPageState(QObject *parent)
    : QObject(parent), m_circles(newCommunityDirectoryCardModel(this))
{
}

void CommunityDirectoryPageState::setCommunity(CommunityProvider *community)
{
    if (community == m_community)
        return;
    if (m_community)
        m_community->unfollow(this);
    m_community = community;
    if (community)
        community->follow(this, CommunityProvider::Feed, [this] { update(); });
    // Runs for a null provider too, which empties the list.
    update();
}

void CommunityDirectoryPageState::setQuery(const QString &query)
{
    const QString trimmed = query.trimmed();
    // The trimmed text is compared, so typing "gr " after "gr" rebuilds nothing.
    if (setIfChanged(m_query, trimmed))
        update();
}

void CommunityDirectoryPageState::setShowMineOnly(bool mine)
{
    if (setIfChanged(m_showMineOnly, mine))
        update();
}

QString CommunityDirectoryPageState::errorLine() const
{
    // An action's failure stays through searches and syncs until the next accepted action clears
    // it.
    if (!m_actionError.isEmpty())
        return m_actionError;
    return m_community ? m_community->errorText() : QString();
}

bool CommunityDirectoryPageState::signedIn() const
{
    return m_community && m_community->isSignedIn();
}

bool CommunityDirectoryPageState::syncing() const
{
    return m_community && m_community->feed()->isSyncing();
}

bool CommunityDirectoryPageState::showEmpty() const
{
    return m_circles->rowCount() == 0 && !syncing();
}

QString CommunityDirectoryPageState::emptyMessageKey() const
{
    return m_showMineOnly ? QStringLiteral("community_empty_mine") : QStringLiteral("community_empty_search");
}

void CommunityDirectoryPageState::update()
{
    QList<CommunityCircle> shown;
    const QString needle = m_query.toLower();
    if (m_community) {
        for (const CommunityCircle &circle : m_community->feed()->circles()) {
            if (m_showMineOnly && !circle.isMember)
                continue;
            // Name and description are searched as one string, so "grace bible" finds a community
            // named "Grace" whose description starts with "Bible study".
            if (!needle.isEmpty() && !(circle.name + QLatin1Char(' ') + circle.description).toLower().contains(needle))
                continue;
            shown.append(circle);
        }
    }
    // The rows are replaced before the signal because showEmpty reads the model's row count.
    m_circles->setRows(std::move(shown));
    emit changed();
}

QCoro::Task<> CommunityDirectoryPageState::call(CommunityProvider *community, const QString &id, Action action)
{
    switch (action) {
    case Action::Join:
        return CommunityCalls::dropResult(community->feed()->joinCircle(id));
    case Action::Leave:
        return community->feed()->leaveCircle(id);
    // Leaves the switch for the selection below, so each action returns a task.
    case Action::ViewPosts:
        break;
    }
    return community->feed()->selectCircle(id);
}

QCoro::Task<> CommunityDirectoryPageState::act(QString id, Action action)
{
    // The id parameter is taken by value because the coroutine still needs it after the calling
    // slot has returned.
    if (!m_busyId.isEmpty() || !m_community)
        co_return;
    m_busyId = id;
    m_actionError.clear();
    emit changed();
    QCoro::Task<bool> acting = CommunityCalls::runCall(this, [community = m_community.data(), id, action] { return call(community, id, action); },
                            [this, community = m_community, action](const std::optional<QString> &failure) {
                                m_busyId.clear();
                                if (failure)
                                    m_actionError = *failure;
                                emit changed();
                                // A selection can end without a failure and still leave an error
                                // in the provider, so both are checked. The captured pointer keeps
                                // this check on the provider the action started with, even if the
                                // page has been given another.
                                if (!failure && action == Action::ViewPosts && community && !community->error())
                                    emit closeRequested();
                            });
    co_await std::move(acting);
}

void CommunityDirectoryPageState::viewPosts(const QString &id)
{
    act(id, Action::ViewPosts); // not waited for: the page hears closeRequested or sees the error
}

void CommunityDirectoryPageState::join(const QString &id)
{
    act(id, Action::Join);
}

void CommunityDirectoryPageState::leave(const QString &id)
{
    act(id, Action::Leave);
}

void CommunityDirectoryPageState::exploreAll()
{
    // The fields are set directly, so one update covers both changes.
    m_showMineOnly = false;
    m_query.clear();
    update();
}

void CommunityDirectoryPageState::refresh()
{
    if (m_community)
        m_community->feed()->startSync(true);
}
