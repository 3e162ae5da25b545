#pragma once
// The view state of "Channels & groups": the search text, the "My communities" filter, the one card
// action running (busyId) and its failure, and the communities shown, which follow the community
// state. The communities themselves live in the community state.
//
// A card action (act) selects a community to read its posts, or joins or leaves it; one runs at a
// time. Its failure shows in the error line (errorLine), ahead of the community state's own error.
// Reading posts asks the page to close (closeRequested) when the selection left no error.

#include "models/community/CommunityRecords.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

class CommunityProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

class CommunityDirectoryPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY changed)
    // The search text, trimmed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool showMineOnly READ showMineOnly WRITE setShowMineOnly NOTIFY changed)
    // The community whose card action runs; empty when none runs.
    Q_PROPERTY(QString busyId READ busyId NOTIFY changed)
    Q_PROPERTY(QString actionError READ actionError NOTIFY changed)
    // The failed action's text, else the community state's error; empty when there is none.
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    // Nothing to show and nothing loading.
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    // The empty view's message (an interface-string key) and whether it offers "Explore all communities".
    Q_PROPERTY(QString emptyMessageKey READ emptyMessageKey NOTIFY changed)
    Q_PROPERTY(bool canExploreAll READ canExploreAll NOTIFY changed)
    // The communities shown: roles id, name, description, isChannel, isPrivate, isOwner, isMember,
    // avatarSource (an image source or empty), line ("Group · 3 members").
    Q_PROPERTY(CountedListModel *circles READ circles CONSTANT)

public:
    enum class Action { ViewPosts, Join, Leave };

    explicit CommunityDirectoryPageState(QObject *parent = nullptr);

    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool showMineOnly() const { return m_showMineOnly; }
    void setShowMineOnly(bool mine);
    QString busyId() const { return m_busyId; }
    QString actionError() const { return m_actionError; }
    QString errorLine() const;
    bool signedIn() const;
    bool syncing() const;
    bool showEmpty() const;
    QString emptyMessageKey() const;
    bool canExploreAll() const { return m_showMineOnly || !m_query.isEmpty(); }
    CountedListModel *circles() const { return m_circles; }
    const QList<CommunityCircle> &shownCircles() const { return m_circles->rows(); }

    // "View posts", "Join", "Leave" of one card; nothing while another action runs.
    QCoro::Task<> act(QString id, Action action);
    Q_INVOKABLE void viewPosts(const QString &id);
    Q_INVOKABLE void join(const QString &id);
    Q_INVOKABLE void leave(const QString &id);
    // "Explore all communities": every community again.
    Q_INVOKABLE void exploreAll();
    // Pull to refresh: a forced sync of the communities.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    // "View posts" selected the community: the page closes.
    void closeRequested();

private:
    void update();
    static QCoro::Task<> call(CommunityProvider *community, const QString &id, Action action);

    QPointer<CommunityProvider> m_community;
    QString m_query;
    bool m_showMineOnly = false;
    QString m_busyId;
    QString m_actionError;
    RowListModel<CommunityCircle> *m_circles;
};
