#pragma once
// The shared group reading plans of the community state: the list the people refresh reads
// (group_list), and the operations on a group. Starting a group or marking a day refreshes the people
// part, which reads the list again.

#include "models/community/CommunityRecords.h"
#include "platform/Json.h"
#include "utils/RowListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <optional>

class CommunityProvider;

class CommunityGroups : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(CountedListModel *groupPlans READ groupPlanModel CONSTANT)

public:
    explicit CommunityGroups(CommunityProvider *session);

    QList<CommunityGroupPlan> groupPlans() const { return m_groupPlans; }
    CountedListModel *groupPlanModel() const { return m_groupPlanModel; }
    void setPlans(QList<CommunityGroupPlan> plans);

    // Fails like the other loads that pass their failures to the caller.
    QCoro::Task<OJson> groupDetail(QString groupId);
    // The new group's id.
    QCoro::Task<QString> startGroup(OJson plan, std::optional<QString> communityId, QStringList friendIds);
    QCoro::Task<> markGroupDay(QString groupId, int day, bool complete);
    QCoro::Task<OJson> joinGroup(QString groupId);

signals:
    void changed();

private:
    CommunityProvider *m_session;
    QList<CommunityGroupPlan> m_groupPlans;
    RowListModel<CommunityGroupPlan> *m_groupPlanModel;
};
