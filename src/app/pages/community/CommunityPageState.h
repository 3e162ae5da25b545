#pragma once
// The view state of the community page: the tab, the feed's mode, category and search, the people
// search (its text filters at once; the server is asked 350 ms after the last change), the one
// community write at a time (actionBusy), the sign-in and membership gate in front of post actions,
// the first-visit check (onboarding, then the shared passage's composer), and the lists the tabs show
// over the community state's lists (visible posts, prayer posts, people, popular communities).
//
// Every load and write is the community state's; this object decides when to call them and turns
// failures into messages (the `message` signal) for the page to show.

#include "models/community/CommunityRecords.h"
#include "pages/community/CommunityPostFilter.h"
#include "utils/RowListModel.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>

class CommunityProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

// The people a list shows: visible ones only (the People tab) or all (the followers sheet), narrowed by
// a text over the lower-cased name and handle, with the role `followsYou` (the person follows the
// signed-in user).
class CommunityPeopleFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the community page and the followers sheet")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit CommunityPeopleFilter(bool visibleOnly, QObject *parent = nullptr);

    void setPeople(RowListModel<CommunityUser> *people);
    void setQuery(const QString &query);
    void setFollowerIds(const QSet<QString> &ids);
    int count() const { return rowCount(); }
    const CommunityUser &userAt(int row) const;

    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int followsYouRole() const;

    bool m_visibleOnly;
    RowListModel<CommunityUser> *m_people = nullptr;
    QString m_lowerQuery;
    QSet<QString> m_followerIds;
};

class CommunityPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY communityChanged)
    // The passage the page was opened with ({reference, text, …}); empty when none.
    Q_PROPERTY(QVariantMap initialPassage READ initialPassage WRITE setInitialPassage NOTIFY viewChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY viewChanged)
    // "suggested" (For You) or "latest".
    Q_PROPERTY(QString feedMode READ feedMode WRITE setFeedMode NOTIFY viewChanged)
    // "all", "general" or "prayer".
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY viewChanged)
    Q_PROPERTY(QString postQuery READ postQuery WRITE setPostQuery NOTIFY viewChanged)
    Q_PROPERTY(bool postSearchOpen READ postSearchOpen WRITE setPostSearchOpen NOTIFY viewChanged)
    Q_PROPERTY(QString peopleQuery READ peopleQuery NOTIFY viewChanged)
    Q_PROPERTY(bool filtered READ filtered NOTIFY viewChanged)
    Q_PROPERTY(bool actionBusy READ actionBusy NOTIFY viewChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY viewChanged)
    // The pinned announcement: {id, content, communityName, …the post's roles}; empty when none.
    Q_PROPERTY(QVariantMap pinnedPost READ pinnedPost NOTIFY dataChanged)
    Q_PROPERTY(CommunityPostFilter *visiblePosts READ visiblePosts CONSTANT)
    Q_PROPERTY(CommunityPostFilter *prayerPosts READ prayerPosts CONSTANT)
    Q_PROPERTY(CommunityPeopleFilter *people READ people CONSTANT)
    // At most ten public communities, most members first: the directory's card roles.
    Q_PROPERTY(CountedListModel *popularCircles READ popularCircles CONSTANT)
    // The selected community as a card row ({id, name, isChannel, isPrivate, isOwner, isMember,
    // memberCount, description, avatarSource}); empty when none.
    Q_PROPERTY(QVariantMap selectedCircle READ selectedCircle NOTIFY dataChanged)
    Q_PROPERTY(int pendingRequestCount READ pendingRequestCount NOTIFY dataChanged)
    // The loaded posts by the signed-in user (the profile dialog's "Posts").
    Q_PROPERTY(int myPostCount READ myPostCount NOTIFY dataChanged)

public:
    static constexpr int peopleSearchDelayMs = 350;

    enum class Gate { Allowed, SignInFirst, JoinFirst };

    explicit CommunityPageState(QObject *parent = nullptr);

    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    QVariantMap initialPassage() const { return m_initialPassage; }
    void setInitialPassage(const QVariantMap &passage);
    int currentTab() const { return m_currentTab; }
    void setCurrentTab(int tab);
    QString feedMode() const { return m_feedMode; }
    void setFeedMode(const QString &mode);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString postQuery() const { return m_postQuery; }
    void setPostQuery(const QString &query);
    bool postSearchOpen() const { return m_postSearchOpen; }
    void setPostSearchOpen(bool open);
    QString peopleQuery() const { return m_peopleQuery; }
    bool filtered() const { return !m_postQuery.isEmpty() || m_category != QLatin1String("all"); }
    bool actionBusy() const { return m_actionBusy; }
    bool refreshing() const { return m_refreshing; }
    QVariantMap pinnedPost() const;
    CommunityPostFilter *visiblePosts() const { return m_visiblePosts; }
    CommunityPostFilter *prayerPosts() const { return m_prayerPosts; }
    CommunityPeopleFilter *people() const { return m_people; }
    CountedListModel *popularCircles() const { return m_popular; }
    QVariantMap selectedCircle() const;
    int pendingRequestCount() const;
    int myPostCount() const;

    // The side padding of every tab's content in a window that wide: a centred 728 column above 760,
    // else 16.
    Q_INVOKABLE static qreal sidePadding(qreal width);
    // The pinned announcement: the newest pinned post of the selected community (of any when none is
    // selected).
    static std::optional<CommunityPost> pinnedAnnouncement(const QList<CommunityPost> &posts, const QString &selectedId);
    // At most ten public communities, most members first, then by name.
    static QList<CommunityCircle> popular(const QList<CommunityCircle> &circles);

    // The people search text: filters at once, asks the server after the pause.
    Q_INVOKABLE void setPeopleText(const QString &text);
    QTimer &peopleSearchTimer() { return m_peopleSearch; }
    // "Reset filters": an empty search and every category (the mode and the search field stay).
    Q_INVOKABLE void resetFilters();

    Gate gate() const;
    // A community write, given the page's community state.
    using Action = std::function<QCoro::Task<>(CommunityProvider *community)>;
    // Runs a post action behind the gate and then as the one community write (a failure is a message);
    // false when the gate or a running write dropped it.
    bool participate(Action action);
    // Runs one community write; dropped while another runs.
    bool communityAction(Action action);

    Q_INVOKABLE void like(const QString &postId);
    Q_INVOKABLE void report(const QString &postId);
    Q_INVOKABLE void block(const QString &userId);
    // After the page's confirmation; no gate.
    Q_INVOKABLE void deletePost(const QString &postId);
    Q_INVOKABLE void follow(const QString &userId);
    Q_INVOKABLE void selectCircle(const QString &id);
    Q_INVOKABLE void showAllCommunities();
    Q_INVOKABLE void joinCircle(const QString &id);
    Q_INVOKABLE void leaveCircle(const QString &id);
    // Whether the comments of a post may open (the gate; shows its message when not).
    Q_INVOKABLE bool mayComment();

    // "Retry" and pull to refresh: a forced sync, then on People or Reading Plans a forced social
    // refresh.
    QCoro::Task<> manualRefresh();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void retry();

    // The first-visit check: after the first frame, on a new session token and on a tab change. Asks
    // for the onboarding sheet once per token, else for the composer with the passage once per page.
    QCoro::Task<> checkOnboardingAndDraft();
    Q_INVOKABLE void startFirstVisitCheck();
    // The onboarding sheet saved: the passage's composer may follow.
    Q_INVOKABLE void onboardingDone();
    bool onboardingShown() const { return m_onboardingShown; }
    bool draftShown() const { return m_draftShown; }

    // The composer's submit: the card uploaded when given, then the post (with the page's passage when
    // asked); true when it was published at once. Failures reach the caller.
    QCoro::Task<bool> submitPost(QString text, QString category, bool pinned, QByteArray cardPng, bool withPassage);
    // Why the composer refuses to publish ("" when it may): nothing written and no passage.
    static QString composerRefusal(const QString &text, bool hasPassage);
    // The composer's "Publish Post": publishFinished("") once stored, else with the refusal or failure.
    Q_INVOKABLE void publish(const QString &text, const QString &category, bool pinned, const QByteArray &cardPng,
                             bool withPassage);
    // "Join Circle": not one of the page's writes; the outcome as a message.
    Q_INVOKABLE void joinByCode(const QString &code);
    // The profile switch and the visibility dialog: visibilitySaved, or the failure as a message.
    Q_INVOKABLE void setVisibility(bool visible);
    // The onboarding sheet's choice, saved with the account's name ("Bible reader" without one):
    // onboardingSaved or onboardingFailed.
    Q_INVOKABLE void saveOnboarding(bool visible);

signals:
    void publishFinished(const QString &error);
    void onboardingSaved();
    void visibilitySaved();
    void onboardingFailed(const QString &error);
    void communityChanged();
    void viewChanged();
    void dataChanged();
    // A short message for the foot of the page.
    void message(const QString &text, int durationMs);
    // "Sign in to join and participate…" with its "Sign In" action.
    void signInRequested();
    void onboardingRequested();
    // The composer with the page's passage.
    void draftRequested();

private:
    void update();
    void onCommunityChanged();
    void checkToken();
    bool openDraftIfDue();

    QPointer<CommunityProvider> m_community;
    QVariantMap m_initialPassage;
    int m_currentTab = 0;
    QString m_feedMode = QStringLiteral("suggested");
    QString m_category = QStringLiteral("all");
    QString m_postQuery;
    bool m_postSearchOpen = false;
    QString m_peopleQuery;
    bool m_actionBusy = false;
    bool m_refreshing = false;
    bool m_onboardingShown = false;
    bool m_draftShown = false;
    std::optional<QString> m_tokenSnapshot;
    bool m_tokenSeen = false;
    QTimer m_peopleSearch;
    CommunityPostFilter *m_visiblePosts;
    CommunityPostFilter *m_prayerPosts;
    CommunityPeopleFilter *m_people;
    RowListModel<CommunityCircle> *m_popular;
};
