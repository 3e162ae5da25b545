#include "pages/community/CommunityDirectoryPageState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityListModels.h"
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
    update();
}

void CommunityDirectoryPageState::setQuery(const QString &query)
{
    const QString trimmed = query.trimmed();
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
            if (!needle.isEmpty() && !(circle.name + QLatin1Char(' ') + circle.description).toLower().contains(needle))
                continue;
            shown.append(circle);
        }
    }
    m_circles->setRows(std::move(shown));
    emit changed();
}

QCoro::Task<> CommunityDirectoryPageState::act(QString id, Action action)
{
    if (!m_busyId.isEmpty() || !m_community)
        co_return;
    m_busyId = id;
    m_actionError.clear();
    emit changed();
    QPointer<CommunityDirectoryPageState> self(this);
    QPointer<CommunityProvider> community = m_community;
    std::optional<QString> failure;
    try {
        switch (action) {
        case Action::ViewPosts:
            co_await community->feed()->selectCircle(id);
            break;
        case Action::Join:
            co_await community->feed()->joinCircle(id);
            break;
        case Action::Leave:
            co_await community->feed()->leaveCircle(id);
            break;
        }
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    if (!self)
        co_return;
    m_busyId.clear();
    if (failure)
        m_actionError = *failure;
    emit changed();
    if (!failure && action == Action::ViewPosts && community && !community->error())
        emit closeRequested();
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
    m_showMineOnly = false;
    m_query.clear();
    update();
}

void CommunityDirectoryPageState::refresh()
{
    if (m_community)
        m_community->feed()->startSync(true);
}
