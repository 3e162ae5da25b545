/*
 * Sends the group operations to the session's current service and holds the plan list with its row
 * model. The list is not loaded here: setPlans receives it from the people refresh, or receives an
 * empty one when the session token changes. Starting a group or marking a day therefore ends in a
 * forced people refresh, while joining returns the reply and leaves the list alone.
 */
#include "providers/CommunityGroups.h"

#include "providers/CommunityCalls.h"
#include "providers/CommunityListModels.h"
#include "providers/CommunityProvider.h"
#include "providers/CommunitySocial.h"
#include "services/AuthService.h"
#include "services/CommunityService.h"

#include <QPointer>

CommunityGroups::CommunityGroups(CommunityProvider *session)
    : QObject(session), m_session(session), m_groupPlanModel(newCommunityGroupPlanModel(this))
{
}

void CommunityGroups::setPlans(QList<CommunityGroupPlan> plans)
{
    // The model gets its rows before changed() goes out, so a handler finds the list and the model
    // in step.
    m_groupPlans = std::move(plans);
    m_groupPlanModel->setRows(m_groupPlans);
    emit changed();
}

QCoro::Task<OJson> CommunityGroups::groupDetail(QString groupId)
{
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"group_id", CommunityCalls::arg(groupId)}};
    co_return co_await service->call(QStringLiteral("group_detail"), args);
}

QCoro::Task<QString> CommunityGroups::startGroup(OJson plan, std::optional<QString> communityId, QStringList friendIds)
{
    // With a community id the friend ids are not sent; without one "friends" is sent even as an
    // empty array.
    OJson args = OJson{{"plan", std::move(plan)}};
    if (communityId) {
        args["community_id"] = CommunityCalls::arg(*communityId);
    } else {
        OJson ids = OJson::array();
        for (const QString &id : friendIds)
            ids.push_back(CommunityCalls::arg(id));
        args["friends"] = std::move(ids);
    }
    QPointer<CommunityGroups> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson data = co_await service->call(QStringLiteral("group_start"), std::move(args));
    // Read again even when the social data is fresh: the plans' cards show the new group at once.
    if (self)
        co_await m_session->people()->refreshSocial(true);
    // Uses only the local reply, because this object may be gone once the refresh has been waited
    // for.
    co_return CommunityCalls::requiredReplyText(data, "id");
}

QCoro::Task<> CommunityGroups::markGroupDay(QString groupId, int day, bool complete)
{
    QPointer<CommunityGroups> self(this);
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"group_id", CommunityCalls::arg(groupId)}, {"day", day}, {"complete", complete}};
    // A call that throws leaves here at once, without the refresh.
    co_await service->call(QStringLiteral("group_complete"), args);
    // Read again even when the social data is fresh: the plan's card counts the day at once.
    if (self)
        co_await m_session->people()->refreshSocial(true);
}

QCoro::Task<OJson> CommunityGroups::joinGroup(QString groupId)
{
    const std::shared_ptr<CommunityService> service = m_session->service();
    const OJson args = OJson{{"group_id", CommunityCalls::arg(groupId)}};
    co_return co_await service->call(QStringLiteral("group_join"), args);
}
