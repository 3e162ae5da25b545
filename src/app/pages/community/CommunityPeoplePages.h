#pragma once
// The view states of the pages the community screens push: a person's profile (CommunityPersonPageState),
// the selected community's members (CommunityMembersPageState), one community's feed
// (CommunityTimelinePageState), a shared reading plan (CommunityGroupPlanPageState), and the followers
// and following sheet (CommunityUserListState). Every action runs through `run`: its failure becomes a
// short message (`message`), and what it would have reloaded is not reloaded.

#include "models/ReadingPlan.h"
#include "models/community/CommunityRecords.h"
#include "pages/community/CommunityPageState.h"
#include "platform/Json.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

class CommunityProvider;
class ReadingPlanProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")
Q_MOC_INCLUDE("providers/ReadingPlanProvider.h")

// What the pages share: the community state, `busy`, `error` (a failed load), the load and `run`.
class CommunitySubpageState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using QObject::QObject;

    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    bool busy() const { return m_busy; }
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }

    // Runs the action without waiting; a failure is shown as a message, then `then` (when given) is told
    // whether it succeeded, unless the page has gone. Awaited: true when it succeeded.
    QCoro::Task<bool> run(std::function<QCoro::Task<>()> action, std::function<void(bool succeeded)> then = {});

    // Loads what the page shows, through runLoad.
    virtual QCoro::Task<> load() = 0;
    Q_INVOKABLE void startLoad();

    // The post cards' actions on these pages (no sign-in gate).
    Q_INVOKABLE void like(const QString &postId);
    Q_INVOKABLE void report(const QString &postId);
    Q_INVOKABLE void block(const QString &userId);
    Q_INVOKABLE void deletePost(const QString &postId);

signals:
    void changed();
    void message(const QString &text, int durationMs);

protected:
    virtual void communityChanged() {}
    void setBusy(bool busy);
    void setLoading(bool loading);
    void setError(const QString &error);
    // Runs a load (with a community state): `loading` meanwhile, `error` cleared first and then its
    // failure's text; nothing changes once the page has gone.
    QCoro::Task<> runLoad(std::function<QCoro::Task<>()> load);
    // Runs a change through `run` while `busy`; when it succeeded, the page loads again.
    QCoro::Task<bool> runChange(std::function<QCoro::Task<>()> change);

    QPointer<CommunityProvider> m_community;

private:
    bool m_busy = false;
    bool m_loading = false;
    QString m_error;
};

class CommunityPersonPageState : public CommunitySubpageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    // The person as opened (from a post: name, picture and role only), then as loaded.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString bio READ bio NOTIFY changed)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(qint64 followersCount READ followersCount NOTIFY changed)
    Q_PROPERTY(qint64 followingCount READ followingCount NOTIFY changed)
    Q_PROPERTY(bool isFollowing READ isFollowing NOTIFY changed)
    Q_PROPERTY(bool followsYou READ followsYou NOTIFY changed)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    // The signed-in user's own page: no follow button, no "Add to community".
    Q_PROPERTY(bool isSelf READ isSelf NOTIFY changed)
    // The person's loaded posts, newest first.
    Q_PROPERTY(CommunityPostFilter *posts READ posts CONSTANT)

public:
    explicit CommunityPersonPageState(QObject *parent = nullptr);

    QString userId() const { return m_person.id; }
    void setUserId(const QString &id);
    QString name() const { return m_person.name; }
    void setName(const QString &name);
    QString bio() const { return m_person.bio; }
    QString role() const { return CommunityRole::name(m_person.role); }
    void setRole(const QString &role);
    qint64 followersCount() const { return m_person.followersCount; }
    qint64 followingCount() const { return m_person.followingCount; }
    bool isFollowing() const { return m_person.isFollowing; }
    bool followsYou() const { return m_followsYou; }
    bool isVisible() const { return m_person.isVisible; }
    bool isSelf() const;
    CommunityPostFilter *posts() const { return m_posts; }

    QCoro::Task<> load() override;
    // Follow or unfollow (Friends and Following unfollow), then the social data and the profile again.
    Q_INVOKABLE void startToggleFollow();
    // Adds the person to a community the user belongs to; addedToCommunity on success.
    Q_INVOKABLE void addToCommunity(const QString &communityId);

signals:
    void addedToCommunity();

protected:
    void communityChanged() override;

private:
    QCoro::Task<> fetchProfile();
    static QCoro::Task<> sendFollowChange(QPointer<CommunityProvider> community, QString op, QString id);

    CommunityUser m_person;
    bool m_followsYou = false;
    CommunityPostFilter *m_posts;
};

class CommunityMembersPageState : public CommunitySubpageState
{
    Q_OBJECT
    QML_ELEMENT
    // The selected community is the user's own: invitations and roles.
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY changed)
    Q_PROPERTY(QString profileId READ profileId NOTIFY changed)

public:
    using CommunitySubpageState::CommunitySubpageState;

    bool isOwner() const;
    QString profileId() const;

    QCoro::Task<> load() override;
    Q_INVOKABLE void assignRole(const QString &userId, const QString &role);
    // "Create invitation code": invitationReady with the code ("" when the answer had none).
    Q_INVOKABLE void createInvitation();

signals:
    void invitationReady(const QString &code);

protected:
    void communityChanged() override;

private:
    static QCoro::Task<> readInviteCode(QPointer<CommunityProvider> community, QString id, std::shared_ptr<QString> code);
};

class CommunityTimelinePageState : public CommunitySubpageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString communityId READ communityId WRITE setCommunityId NOTIFY changed)
    Q_PROPERTY(CommunityPostFilter *posts READ posts CONSTANT)

public:
    explicit CommunityTimelinePageState(QObject *parent = nullptr);

    QString communityId() const { return m_communityId; }
    void setCommunityId(const QString &id);
    CommunityPostFilter *posts() const { return m_posts; }

    // Selects the community (nothing when it is selected and loaded without error).
    QCoro::Task<> load() override;
    Q_INVOKABLE void refresh();

protected:
    void communityChanged() override;

private:
    QString m_communityId;
    CommunityPostFilter *m_posts;
};

class CommunityGroupPlanPageState : public CommunitySubpageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReadingPlanProvider *plans READ plans WRITE setPlans NOTIFY changed)
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY changed)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(bool joined READ joined NOTIFY changed)
    Q_PROPERTY(int completedCount READ completedCount NOTIFY changed)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY changed)
    // The plan's days: {day, readings (text), completed}.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)

public:
    using CommunitySubpageState::CommunitySubpageState;

    ReadingPlanProvider *plans() const { return m_plans; }
    void setPlans(ReadingPlanProvider *plans);
    QString groupId() const { return m_groupId; }
    void setGroupId(const QString &id);
    bool hasDetail() const { return m_detail.has_value(); }
    bool joined() const;
    int completedCount() const;
    int dayCount() const;
    QVariantList days() const;

    QCoro::Task<> load() override;
    Q_INVOKABLE void startJoin();
    Q_INVOKABLE void startMarkDay(int day, bool complete);
    // Takes the plan over into the reading plans; openPlans when done.
    Q_INVOKABLE void openInPlans();

    // The days of "completed" within 1..lastDay, each once, and the date of "start_date" of an answer.
    static PlanDaySet completedOf(const OJson &answer, int lastDay);
    static std::optional<QDateTime> startDateOf(const OJson &answer);

signals:
    void openPlans();

private:
    QCoro::Task<> fetchDetail();
    QCoro::Task<> importInto(ReadingPlanProvider *plans, OJson answer);
    static QCoro::Task<> joinAndImport(QPointer<CommunityGroupPlanPageState> self, CommunityProvider *community,
                                       ReadingPlanProvider *plans, QString id);
    static QCoro::Task<> markAndImport(QPointer<CommunityGroupPlanPageState> self, CommunityProvider *community,
                                       QPointer<ReadingPlanProvider> plans, QString id, int day, bool complete);

    QPointer<ReadingPlanProvider> m_plans;
    QString m_groupId;
    std::optional<OJson> m_detail;
};

// The followers and following sheet: the accounts its loader gives, a local search over name and
// handle, and a follow button per account (from the signed-in user's followers and following), one
// change per account at a time; a change adjusts the row's count and state.
class CommunityUserListState : public CommunitySubpageState
{
    Q_OBJECT
    QML_ELEMENT
    // "followers" or "following" (the signed-in user's, after a social refresh), "userFollowers" or
    // "userFollowing" (of userId).
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString profileId READ profileId NOTIFY changed)
    // The signed-in user's followers and followed accounts, and the accounts whose change runs.
    Q_PROPERTY(QStringList followerIds READ followerIdList NOTIFY changed)
    Q_PROPERTY(QStringList followingIds READ followingIdList NOTIFY changed)
    Q_PROPERTY(QStringList pendingIds READ pendingIdList NOTIFY changed)
    // Roles of a person, with followsYou.
    Q_PROPERTY(CommunityPeopleFilter *users READ users CONSTANT)

public:
    explicit CommunityUserListState(QObject *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString userId() const { return m_userId; }
    void setUserId(const QString &id);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool loaded() const { return m_loaded; }
    int total() const { return int(m_rows->rows().size()); }
    QString profileId() const;
    CommunityPeopleFilter *users() const { return m_users; }

    QCoro::Task<> load() override;
    bool isPending(const QString &id) const { return m_pending.contains(id); }
    bool isFollowed(const QString &id) const;
    bool followsMe(const QString &id) const;
    QStringList followerIdList() const;
    QStringList followingIdList() const;
    QStringList pendingIdList() const { return QStringList(m_pending.begin(), m_pending.end()); }
    Q_INVOKABLE void startToggleFollow(const QString &id);

protected:
    void communityChanged() override;

private:
    QCoro::Task<> fetchUsers();

    QString m_source;
    QString m_userId;
    QString m_query;
    bool m_loaded = false;
    QSet<QString> m_pending;
    RowListModel<CommunityUser> *m_rows;
    CommunityPeopleFilter *m_users;
};
