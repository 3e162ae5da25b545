#pragma once
// The posts a community list shows, over the community state's post list (its rows keyed by post id):
// a filter (category, a search text, one author, one community, one post left out) and an order.
// The feed tab orders by engagement ("For You") or by time ("Latest"); the prayer wall keeps the
// state's order; the person and community-feed pages show the newest first.
//
// It is a sort-filter proxy, so a change of one post (a reaction, a comment count) moves or updates
// that one row and a next page inserts its rows; only a change of the filter or order refilters.

#include "models/community/CommunityRecords.h"
#include "utils/RowListModel.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CommunityProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

class CommunityPostFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    // The community state whose posts are filtered (its post list).
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY settingsChanged)
    // "all" or a category value ("general", "prayer").
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY settingsChanged)
    // Kept: posts whose content, author, reference and verse text hold it (any letter case).
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY settingsChanged)
    Q_PROPERTY(QString excludedId READ excludedId WRITE setExcludedId NOTIFY settingsChanged)
    Q_PROPERTY(QString authorId READ authorId WRITE setAuthorId NOTIFY settingsChanged)
    Q_PROPERTY(QString communityId READ communityId WRITE setCommunityId NOTIFY settingsChanged)
    Q_PROPERTY(Order order READ order WRITE setOrder NOTIFY settingsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Order {
        SourceOrder, // as the state holds them
        Engagement,  // comments plus reactions, most first; then newest; then id
        Newest,      // newest first; then id
    };
    Q_ENUM(Order)

    explicit CommunityPostFilter(QObject *parent = nullptr);

    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    // Tests: filter a post list of their own.
    void setPosts(RowListModel<CommunityPost> *posts);

    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString excludedId() const { return m_excludedId; }
    void setExcludedId(const QString &id);
    QString authorId() const { return m_authorId; }
    void setAuthorId(const QString &id);
    QString communityId() const { return m_communityId; }
    void setCommunityId(const QString &id);
    Order order() const { return m_order; }
    void setOrder(Order order);
    int count() const { return rowCount(); }

    // The post shown in row `row`.
    const CommunityPost &postAt(int row) const;

    // Comments plus the sum of all reaction counts.
    static qint64 engagement(const CommunityPost &post);
    // The post's content, author name, reference and verse text hold `lowerQuery` (already lower case).
    static bool matches(const CommunityPost &post, const QString &lowerQuery);
    // Whether a comes before b in that order.
    static bool before(const CommunityPost &a, const CommunityPost &b, Order order);

signals:
    void settingsChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void refilter();
    const CommunityPost &sourcePost(int sourceRow) const;

    QPointer<CommunityProvider> m_community;
    RowListModel<CommunityPost> *m_posts = nullptr;
    QString m_category = QStringLiteral("all");
    QString m_query;
    QString m_lowerQuery;
    QString m_excludedId;
    QString m_authorId;
    QString m_communityId;
    Order m_order = SourceOrder;
};
