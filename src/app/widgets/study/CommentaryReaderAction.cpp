/*
 * Runs one commentary request from the chosen verse to the panel. Control goes from the file
 * check, through a download offer when the file is missing, to the lookup, and, while the action
 * still exists, ends with panelReady or ended. Snack bars report a failed lookup and an empty
 * result. Several steps wait, so what they need is copied out of the verse map and the provider
 * first.
 */
#include "widgets/study/CommentaryReaderAction.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "services/CommentaryAuthorService.h"
#include "services/CommentaryService.h"
#include "services/DownloadService.h"
#include "widgets/DownloadDialogState.h"
#include "widgets/common/MessageHost.h"

#include <QCoro/QCoroFuture>
#include <exception>

namespace {
constexpr int commentaryFailedMs = 4000;
constexpr int noCommentaryMs = 2000;
} // namespace

QCoro::Task<> CommentaryReaderAction::run(QVariantMap verse)
{
    // The action can be destroyed during a wait, so members are touched afterwards only once this
    // pointer has been checked.
    QPointer<CommentaryReaderAction> self(this);
    const int chapter = verse.value(QStringLiteral("chapter")).toInt();
    const int verseNumber = verse.value(QStringLiteral("verse")).toInt();
    const QString english = englishBook(verse.value(QStringLiteral("book")).toString(), m_provider);

    if (!DownloadService::isDownloaded(CommentaryService::fileName())) {
        const QFuture<std::optional<QString>> offer = showDownloadDialog(
            m_context.data(), CommentaryService::fileName(), AppMessages::instance().text(QStringLiteral("study_commentary_download_title")));
        const std::optional<QString> path = co_await offer;
        if (!path) {
            if (self) {
                finish();
                emit ended();
            }
            co_return;
        }
    }

    // The authors' portraits are fetched on the way; the cards ask for them when they show.
    CommentaryAuthorService::portraitPath();

    QList<CommentaryEntry> entries;
    QString failure;
    try {
        entries = co_await CommentaryService::getCommentariesFor(english, chapter, verseNumber);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    finish();
    // Null means that nothing was thrown: an exception with an empty message still gives an empty
    // but non-null string, so it is not taken for success.
    if (!failure.isNull()) {
        debugLog(QStringLiteral("Unable to load commentary: ") + failure);
        MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("commentary_load_failed")),
                                             commentaryFailedMs);
        emit ended();
        co_return;
    }
    if (entries.isEmpty()) {
        MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("commentary_none_for_verse")), noCommentaryMs);
        emit ended();
        co_return;
    }
    QVariantList commentaries;
    for (const CommentaryEntry &entry : std::as_const(entries))
        commentaries.append(entry.toVariantMap());
    emit panelReady(QStringLiteral("%1 %2:%3").arg(english).arg(chapter).arg(verseNumber), commentaries);
}
