/*
 * Carries out the commentary card's outside actions and finds the portrait for an author. The
 * actions keep no state and report through the shared message host. The portrait sets its cell at
 * once from the name, then fetches the picture's path in the background and signals again when it
 * arrives.
 */
#include "widgets/study/CommentaryCardSupport.h"

#include "l10n/AppMessages.h"
#include "platform/ShareService.h"
#include "platform/UrlLauncher.h"
#include "services/CommentaryAuthorService.h"
#include "widgets/common/MessageHost.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QPointer>


void CommentaryCardActions::copy(const QString &shareText)
{
    QGuiApplication::clipboard()->setText(shareText);
    MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("commentary_copied")), 2000);
}

void CommentaryCardActions::copyBriefly(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("commentary_copied")), 1000);
}

void CommentaryCardActions::share(const QString &shareText)
{
    ShareService::instance().shareText(shareText);
}

bool CommentaryCardActions::openSource(const QUrl &link)
{
    return link.isValid() && UrlLauncher::instance().openUrl(link);
}

void CommentaryCardActions::reportSourceFailure()
{
    MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("commentary_source_failed")), 4000);
}

void CommentaryPortrait::setAuthorName(const QString &name)
{
    // Qt treats a null and an empty string as equal, so the null check lets a first assignment of
    // "" through.
    if (name == m_authorName && !m_authorName.isNull())
        return;
    m_authorName = name;
    const std::optional<CommentaryAuthorPortrait> cell = CommentaryAuthorService::portraitFor(name);
    m_row = cell ? cell->row : -1;
    m_column = cell ? cell->column : -1;
    emit changed();
    // The picture serves all authors, so a later name reuses it and changes only the cell. The
    // flag prevents a second lookup while one is pending.
    if (cell && m_source.isEmpty() && !m_lookingUp)
        lookUpPicture();
}

void CommentaryPortrait::lookUpPicture()
{
    m_lookingUp = true;
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // whereas captures would die with the temporary lambda at the first suspension.
    [](QPointer<CommentaryPortrait> self) -> QCoro::Task<> {
        const std::optional<QString> path = co_await CommentaryAuthorService::portraitPath();
        if (!self)
            co_return;
        self->m_lookingUp = false;
        self->m_source = CommentaryAuthorService::portraitFileFromPath(path);
        emit self->changed();
    }(QPointer<CommentaryPortrait>(this));
}
