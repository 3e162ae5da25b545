#pragma once
// The start options of one plan: read it alone, with friends or with a community. Alone starts it at
// once; with others the community first makes a group for the plan, which is then started here under
// the group's id ("custom_group_<id>"). Friends and communities come from the community state and
// follow it; the chosen friends and community stay chosen across the modes. A failure is shown as its
// text and the sheet can try again; `started` tells the sheet to close.

#include "pages/plans/PlanListModels.h"
#include "utils/InsertionOrdered.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <optional>

class CommunityProvider;
class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

class StartPlanOptionsSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(QString planId READ planId WRITE setPlanId NOTIFY changed)
    // "Start <title>"
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // "solo", "friends" or "community"
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool needsProfile READ needsProfile NOTIFY changed)
    Q_PROPERTY(CountedListModel *friends READ friends CONSTANT)
    // The communities the user is a member of.
    Q_PROPERTY(CountedListModel *communities READ communities CONSTANT)

public:
    explicit StartPlanOptionsSheetState(QObject *parent = nullptr);

    ReadingPlanProvider *provider() const { return m_provider; }
    void setProvider(ReadingPlanProvider *provider);
    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    QString planId() const { return m_planId; }
    void setPlanId(const QString &planId);
    QString heading() const;
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    // With others, before the user has a community profile.
    bool needsProfile() const;
    PlanPartnerModel *friends() { return &m_friends; }
    PlanPartnerModel *communities() { return &m_communities; }

    Q_INVOKABLE void toggleFriend(const QString &id);
    Q_INVOKABLE void selectCommunity(const QString &id);
    // Refreshes the communities (not waited for).
    Q_INVOKABLE void syncCommunities();
    Q_INVOKABLE void start();

signals:
    void changed();
    void started();

private:
    void refreshPartners();
    static QCoro::Task<> perform(QPointer<StartPlanOptionsSheetState> self, QPointer<ReadingPlanProvider> provider,
                                 QPointer<CommunityProvider> community, QString planId, QString mode,
                                 std::optional<QString> communityId, QStringList friendIds);

    QPointer<ReadingPlanProvider> m_provider;
    QPointer<CommunityProvider> m_community;
    QString m_planId;
    QString m_mode = QStringLiteral("solo");
    std::optional<QString> m_selectedCommunityId;
    OrderedStringSet m_selectedFriendIds;
    bool m_busy = false;
    QString m_errorText;
    PlanPartnerModel m_friends;
    PlanPartnerModel m_communities;
};
