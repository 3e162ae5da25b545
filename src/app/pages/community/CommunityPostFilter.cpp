/*
 * Filters and sorts a flat list of community posts through Qt's sort-filter proxy. The filter and
 * order setters store their value and, when it changed, call refilter, which drops the proxy's row
 * mapping and then chooses the sort column. The proxy calls back into filterAcceptsRow and
 * lessThan, which read posts straight from m_posts by source row, so m_posts and the source model
 * must be the same list.
 */
#include "pages/community/CommunityPostFilter.h"

#include "platform/SetIfChanged.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

CommunityPostFilter::CommunityPostFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    // A post that starts or stops matching after an edit arrives as a row insert or removal, so
    // these signals keep `count` current without a refilter.
    connect(this, &QAbstractItemModel::rowsInserted, this, &CommunityPostFilter::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CommunityPostFilter::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &CommunityPostFilter::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &CommunityPostFilter::countChanged);
}

void CommunityPostFilter::setCommunity(CommunityProvider *community)
{
    if (community == m_community)
        return;
    m_community = community;
    // The state's post list is a list of posts (CommunityProvider makes it with newCommunityPostModel).
    setPosts(community ? static_cast<RowListModel<CommunityPost> *>(community->feed()->postModel()) : nullptr);
}

void CommunityPostFilter::setPosts(RowListModel<CommunityPost> *posts)
{
    // Set before setSourceModel, because the proxy may filter rows as soon as it has its source
    // and filterAcceptsRow reads m_posts.
    m_posts = posts;
    setSourceModel(posts);
    refilter();
}

void CommunityPostFilter::setCategory(const QString &category)
{
    const QString next = category.isEmpty() ? QStringLiteral("all") : category;
    if (setIfChanged(m_category, next))
        refilter();
}

void CommunityPostFilter::setQuery(const QString &query)
{
    // Trimmed before the comparison, so typing a space after "psalm" does not refilter.
    const QString trimmed = query.trimmed();
    if (!setIfChanged(m_query, trimmed))
        return;
    m_lowerQuery = trimmed.toLower();
    refilter();
}

void CommunityPostFilter::setExcludedId(const QString &id)
{
    if (setIfChanged(m_excludedId, id))
        refilter();
}

void CommunityPostFilter::setAuthorId(const QString &id)
{
    if (setIfChanged(m_authorId, id))
        refilter();
}

void CommunityPostFilter::setCommunityId(const QString &id)
{
    if (setIfChanged(m_communityId, id))
        refilter();
}

void CommunityPostFilter::setOrder(Order order)
{
    if (setIfChanged(m_order, order))
        refilter();
}

void CommunityPostFilter::refilter()
{
    // Needed even though sort follows: going from Engagement to Newest keeps column 0, and the
    // proxy's sort returns early for an unchanged column and direction.
    invalidate();
    // Column -1 keeps the source's order; column 0 sorts by lessThan.
    sort(m_order == SourceOrder ? -1 : 0);
    emit settingsChanged();
    emit countChanged();
}

const CommunityPost &CommunityPostFilter::sourcePost(int sourceRow) const
{
    return m_posts->rows().at(sourceRow);
}

// `row` is a position in the filtered list, from 0 to count() - 1.
const CommunityPost &CommunityPostFilter::postAt(int row) const
{
    return sourcePost(mapToSource(index(row, 0)).row());
}

qint64 CommunityPostFilter::engagement(const CommunityPost &post)
{
    qint64 sum = post.commentsCount;
    for (const qint64 count : post.reactions)
        sum += count;
    return sum;
}

bool CommunityPostFilter::matches(const CommunityPost &post, const QString &lowerQuery)
{
    if (lowerQuery.isEmpty())
        return true;
    // The blank keeps neighbouring fields apart: content "Amen" by "Ana" matches "amen ana" but
    // not "amenana".
    const QChar blank(QLatin1Char(' '));
    const QString text = post.content + blank + post.authorName + blank + post.verseRef.value_or(QString()) + blank
                         + post.verseText.value_or(QString());
    return text.toLower().contains(lowerQuery);
}

// Two comments with reactions of 3 and 1 make 6, which comes before a post with 5. The id settles
// full ties, so the order stays the same between sorts, and a post never comes before itself, as
// sorting requires.
bool CommunityPostFilter::before(const CommunityPost &a, const CommunityPost &b, Order order)
{
    if (order == Engagement) {
        const qint64 left = engagement(a);
        const qint64 right = engagement(b);
        if (left != right)
            return left > right;
    }
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id < b.id;
}

bool CommunityPostFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Posts have no child rows, and without a list nothing is accepted.
    if (sourceParent.isValid() || !m_posts || sourceRow >= m_posts->rows().size())
        return false;
    const CommunityPost &post = sourcePost(sourceRow);
    if (!m_excludedId.isEmpty() && post.id == m_excludedId)
        return false;
    if (m_category != QLatin1String("all") && post.category != m_category)
        return false;
    if (!m_authorId.isEmpty() && post.authorId != m_authorId)
        return false;
    if (!m_communityId.isEmpty() && post.communityId != m_communityId)
        return false;
    return matches(post, m_lowerQuery);
}

bool CommunityPostFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return before(sourcePost(left.row()), sourcePost(right.row()), m_order);
}
