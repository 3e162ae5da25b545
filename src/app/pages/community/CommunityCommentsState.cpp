#include "pages/community/CommunityCommentsState.h"

#include "platform/AppError.h"
#include "providers/CommunityProvider.h"

namespace {
QCoro::Task<> withoutResult(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace

CommunityCommentsState::CommunityCommentsState(QObject *parent)
    : QObject(parent),
      m_comments(new RowListModel<CommentRow>({{"id", [](const CommentRow &r) { return QVariant(r.comment.id); }},
                                               {"authorName", [](const CommentRow &r) { return QVariant(r.comment.authorName); }},
                                               {"body", [](const CommentRow &r) { return QVariant(r.comment.text); }},
                                               {"canEdit", [](const CommentRow &r) { return QVariant(r.comment.canEdit); }},
                                               {"canDelete", [](const CommentRow &r) { return QVariant(r.comment.canDelete); }}},
                                              this))
{
}

void CommunityCommentsState::setCommunity(CommunityProvider *community)
{
    if (community == m_community)
        return;
    if (m_community)
        disconnect(m_community, nullptr, this, nullptr);
    m_community = community;
    if (community)
        connect(community, &CommunityProvider::changed, this, &CommunityCommentsState::changed);
    emit changed();
}

void CommunityCommentsState::setPostId(const QString &id)
{
    if (id == m_postId)
        return;
    m_postId = id;
    emit changed();
}

void CommunityCommentsState::setCommunityId(const QString &id)
{
    if (id == m_communityId)
        return;
    m_communityId = id;
    emit changed();
}

bool CommunityCommentsState::canComment() const
{
    return m_community && m_community->canComment();
}

QCoro::Task<> CommunityCommentsState::reload()
{
    QPointer<CommunityCommentsState> self(this);
    QPointer<CommunityProvider> community = m_community;
    if (!community || m_postId.isEmpty())
        co_return;
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_loadFailed = false;
    m_error.clear();
    emit changed();
    std::optional<QList<CommunityComment>> loaded;
    try {
        loaded = co_await community->fetchComments(m_postId, m_communityId.isEmpty() ? std::nullopt : std::optional(m_communityId));
    } catch (const std::exception &) {
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    m_loadFailed = !loaded;
    if (loaded) {
        QList<CommentRow> rows;
        for (const CommunityComment &comment : *loaded)
            rows.append({comment});
        m_comments->setRows(rows);
    }
    emit changed();
}

void CommunityCommentsState::startReload()
{
    reload();
}

QCoro::Task<bool> CommunityCommentsState::run(std::function<QCoro::Task<>()> operation, bool clear)
{
    QPointer<CommunityCommentsState> self(this);
    m_busy = true;
    m_error.clear();
    emit changed();
    std::optional<QString> failure;
    try {
        co_await operation();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return false;
    m_busy = false;
    if (failure) {
        m_error = *failure;
        emit changed();
        co_return false;
    }
    if (clear) {
        m_editingId.clear();
        emit clearEditor();
    }
    emit changed();
    co_await reload();
    co_return true;
}

QCoro::Task<bool> CommunityCommentsState::send(QString text)
{
    const QString body = text.trimmed();
    if (body.isEmpty() || m_busy || !m_community)
        co_return false;
    CommunityProvider *c = m_community;
    const QString postId = m_postId;
    const std::optional<QString> communityId = m_communityId.isEmpty() ? std::nullopt : std::optional(m_communityId);
    if (m_editingId.isEmpty())
        co_return co_await run([c, postId, body, communityId] { return withoutResult(c->addComment(postId, body, communityId)); }, true);
    const QString commentId = m_editingId;
    co_return co_await run([c, commentId, postId, body, communityId] { return c->editComment(commentId, postId, body, communityId); },
                           true);
}

void CommunityCommentsState::startSend(const QString &text)
{
    send(text);
}

QString CommunityCommentsState::startEditing(const QString &commentId)
{
    for (const CommentRow &row : m_comments->rows()) {
        if (row.comment.id == commentId) {
            m_editingId = commentId;
            m_error.clear();
            emit changed();
            return row.comment.text;
        }
    }
    return QString();
}

void CommunityCommentsState::cancelEditing()
{
    m_editingId.clear();
    m_error.clear();
    emit changed();
    emit clearEditor();
}

QCoro::Task<bool> CommunityCommentsState::remove(QString commentId)
{
    if (m_busy || !m_community)
        co_return false;
    QPointer<CommunityCommentsState> self(this);
    CommunityProvider *c = m_community;
    const QString postId = m_postId;
    const std::optional<QString> communityId = m_communityId.isEmpty() ? std::nullopt : std::optional(m_communityId);
    const bool done = co_await run([c, commentId, postId, communityId] { return withoutResult(c->deleteComment(commentId, postId, communityId)); },
                                   false);
    if (done && self && m_editingId == commentId) {
        m_editingId.clear();
        emit changed();
        emit clearEditor();
    }
    co_return done;
}

void CommunityCommentsState::startRemove(const QString &commentId)
{
    remove(commentId);
}
