#pragma once
// The comments sheet of one post: the comments as the server lists them (loaded when the sheet opens
// and again after each change), and adding, editing and deleting, one operation at a time. A failed
// load offers a retry; a failed change shows its text at the top and keeps the editor as it was.

#include "models/community/CommunityRecords.h"
#include "utils/RowListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <functional>

class CommunityProvider;
Q_MOC_INCLUDE("providers/CommunityProvider.h")

// A comment as a list row (matched by its id).
struct CommentRow
{
    CommunityComment comment;
    QString key() const { return comment.id; }
    friend bool operator==(const CommentRow &, const CommentRow &) = default;
};

class CommunityCommentsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CommunityProvider *community READ community WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(QString postId READ postId WRITE setPostId NOTIFY changed)
    Q_PROPERTY(QString communityId READ communityId WRITE setCommunityId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The comment being edited; empty when none.
    Q_PROPERTY(QString editingId READ editingId NOTIFY changed)
    Q_PROPERTY(bool canComment READ canComment NOTIFY changed)
    // Roles: commentId, authorName, body, canEdit, canDelete.
    Q_PROPERTY(CountedListModel *comments READ comments CONSTANT)

public:
    static constexpr int maxLength = 1500;

    explicit CommunityCommentsState(QObject *parent = nullptr);

    CommunityProvider *community() const { return m_community; }
    void setCommunity(CommunityProvider *community);
    QString postId() const { return m_postId; }
    void setPostId(const QString &id);
    QString communityId() const { return m_communityId; }
    void setCommunityId(const QString &id);
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    QString editingId() const { return m_editingId; }
    bool canComment() const;
    CountedListModel *comments() const { return m_comments; }
    const QList<CommentRow> &rows() const { return m_comments->rows(); }

    // A fresh load; clears the error.
    QCoro::Task<> reload();
    Q_INVOKABLE void startReload();
    // Send: a new comment, or the edited one's new text; blank text does nothing.
    Q_INVOKABLE void startSend(const QString &text);
    // The comment's text, for the editor; editing starts.
    Q_INVOKABLE QString startEditing(const QString &commentId);
    Q_INVOKABLE void cancelEditing();
    Q_INVOKABLE void startRemove(const QString &commentId);

signals:
    void changed();
    // The editor is to be emptied (after a sent comment, or when the edited one was deleted).
    void clearEditor();

private:
    void beginChange();
    // The end of a write: its failure shown, or (clear) the editor emptied; false when it failed.
    bool endChange(const std::optional<QString> &failure, bool clear);
    // Runs a write while `busy`; when it succeeded the editor is emptied if `clearsEditor` says so then,
    // and the comments load again.
    void change(std::function<QCoro::Task<>()> write, std::function<bool()> clearsEditor);

    QPointer<CommunityProvider> m_community;
    QString m_postId;
    QString m_communityId;
    bool m_loading = false;
    bool m_loadFailed = false;
    bool m_busy = false;
    QString m_error;
    QString m_editingId;
    int m_loadGeneration = 0;
    RowListModel<CommentRow> *m_comments;
};
