/*
 * Loads the comments of one post and adds, edits or deletes them through the provider's feed.
 * Writes share one path: change() marks the state busy, runs the call, lets endChange() record the
 * outcome and, on success, reloads the list, so the rows always come from a fetch. The id of the
 * comment being edited decides whether sending adds a new comment or changes an existing one.
 */
#include "pages/community/CommunityCommentsState.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/SetIfChanged.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"

CommunityCommentsState::CommunityCommentsState(QObject *parent)
    : QObject(parent),
      m_comments(new RowListModel<CommentRow>({{"commentId", [](const CommentRow &r) { return QVariant(r.comment.id); }},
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
    // Without this the former provider would keep triggering changed() here.
    if (m_community)
        m_community->unfollow(this);
    m_community = community;
    // canComment() is answered by the feed, so the feed's news must be passed on for the view to
    // ask again.
    if (community)
        community->follow(this, CommunityProvider::Feed, [this] { emit changed(); });
    emit changed();
}

void CommunityCommentsState::setPostId(const QString &id)
{
    if (setIfChanged(m_postId, id))
        emit changed();
}

void CommunityCommentsState::setCommunityId(const QString &id)
{
    if (setIfChanged(m_communityId, id))
        emit changed();
}

bool CommunityCommentsState::canComment() const
{
    return m_community && m_community->feed()->canComment();
}

QCoro::Task<> CommunityCommentsState::reload()
{
    // The state and the provider may both be destroyed while the fetch waits, hence the guarded
    // pointers.
    QPointer<CommunityCommentsState> self(this);
    QPointer<CommunityProvider> community = m_community;
    if (!community || m_postId.isEmpty())
        co_return;
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_loadFailed = false;
    m_error.clear();
    emit changed();
    // These copies live in the coroutine, so they outlast the page and do not follow a later
    // change of post.
    const QString postId = m_postId;
    // An empty id means no community and is passed as nullopt, not as an empty text.
    const std::optional<QString> communityId = m_communityId.isEmpty() ? std::nullopt : std::optional(m_communityId);
    std::optional<QList<CommunityComment>> loaded;
    QString failure;
    try {
        QCoro::Task<QList<CommunityComment>> fetching = community->feed()->fetchComments(postId, communityId);
        loaded = co_await std::move(fetching);
    } catch (const std::exception &e) {
        failure = AppMessages::instance().failureText(e);
    }
    // When a newer reload has begun, this one leaves everything alone, including m_loading, which
    // the newer one will reset.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    m_loadFailed = !loaded;
    m_error = failure; // why the load failed: an expired session reads otherwise than no connection
    // After a failed load the rows shown before remain, beside the error.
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

void CommunityCommentsState::beginChange()
{
    m_busy = true;
    m_error.clear();
    emit changed();
}

// Returns whether the write succeeded. On failure m_editingId and the editor's text stay, so the
// user can send the same text again.
bool CommunityCommentsState::endChange(const std::optional<QString> &failure, bool clear)
{
    m_busy = false;
    if (failure) {
        m_error = *failure;
        emit changed();
        return false;
    }
    if (clear) {
        m_editingId.clear();
        emit clearEditor();
    }
    emit changed();
    return true;
}

void CommunityCommentsState::change(std::function<QCoro::Task<>()> write, std::function<bool()> clearsEditor)
{
    beginChange();
    // clearsEditor is asked when the write has ended, not when it began, so it sees what is being
    // edited by then.
    CommunityCalls::runCall(this, std::move(write), [this, clearsEditor](const std::optional<QString> &failure) {
        // Reloading only after success matters for the message too: reload() clears m_error and
        // would wipe out the failure just recorded.
        if (endChange(failure, clearsEditor()))
            reload();
    });
}

void CommunityCommentsState::startSend(const QString &text)
{
    const QString body = text.trimmed();
    if (body.isEmpty() || m_busy || !m_community)
        return;
    const std::optional<QString> communityId = m_communityId.isEmpty() ? std::nullopt : std::optional(m_communityId);
    // The ids and the text are captured by value, so a change of post or of the edited comment
    // during the call does not redirect it.
    change(
        [community = m_community, postId = m_postId, commentId = m_editingId, body, communityId] {
            // Both branches must yield the same task type, so the result of addComment is dropped.
            return commentId.isEmpty() ? CommunityCalls::dropResult(community->feed()->addComment(postId, body, communityId))
                                       : community->feed()->editComment(commentId, postId, body, communityId);
        },
        [] { return true; });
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
    // An unknown id gives an empty text and leaves an edit already under way untouched.
    return QString();
}

void CommunityCommentsState::cancelEditing()
{
    m_editingId.clear();
    m_error.clear();
    emit changed();
    emit clearEditor();
}

void CommunityCommentsState::startRemove(const QString &commentId)
{
    if (m_busy || !m_community)
        return;
    const std::optional<QString> communityId = m_communityId.isEmpty() ? std::nullopt : std::optional(m_communityId);
    change(
        [community = m_community, commentId, postId = m_postId, communityId] {
            // Deleting the comment being edited also ends the edit, since the next send would
            // otherwise try to change a deleted comment. Deleting another one keeps the draft.
            return CommunityCalls::dropResult(community->feed()->deleteComment(commentId, postId, communityId));
        },
        [this, commentId] { return m_editingId == commentId; });
}
