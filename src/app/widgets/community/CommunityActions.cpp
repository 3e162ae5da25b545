/*
 * Carries out a repost and the sharing of a card picture, and reports through the bottom messages
 * of MessageHost. A repost copies the post out of the feed, builds its text and runs publishRepost
 * through CommunityCalls, whose callback picks the message. Sharing runs straight through: it
 * encodes the picture, hands it over and shows a message only on failure.
 */
#include "widgets/community/CommunityActions.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/ShareService.h"
#include "providers/CommunityCalls.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "widgets/common/MessageHost.h"

#include <QBuffer>
#include <memory>

namespace {
constexpr int cardMessageMs = 4000;

// The parameters are taken by value because the coroutine's frame must keep them while it is
// suspended; references could outlive what they point to. The shared flag carries the result of
// createPost to the callback in startRepost.
QCoro::Task<> publishRepost(QPointer<CommunityProvider> community, CommunityPost post, QString body, std::shared_ptr<bool> published)
{
    *published = co_await community->feed()->createPost(post.category, body, post.attachedPassage);
}
} // namespace

void CommunityActions::startRepost(QObject *guard, CommunityProvider *community, const QString &postId)
{
    if (!community)
        return;
    // The post is copied so that the call does not depend on the feed's list staying unchanged. An
    // id that is not in the feed ends the action without a message.
    std::optional<CommunityPost> post;
    for (const CommunityPost &candidate : community->feed()->posts())
        if (candidate.id == postId)
            post = candidate;
    if (!post)
        return;
    const AppMessages &messages = AppMessages::instance();
    const QString body = post->content.isEmpty()
                             ? messages.text(QStringLiteral("community_repost_body"), {{QStringLiteral("name"), post->authorName}})
                             : messages.text(QStringLiteral("community_repost_body_content"),
                                             {{QStringLiteral("name"), post->authorName}, {QStringLiteral("content"), post->content}});
    // Shared by the coroutine, which writes it, and the callback, which reads it; both outlive
    // this function's local variables.
    auto published = std::make_shared<bool>(false);
    CommunityCalls::runCall(
        guard, [community = QPointer(community), post = *post, body, published] { return publishRepost(community, post, body, published); },
        [published](const std::optional<QString> &failure) {
            const AppMessages &messages = AppMessages::instance();
            // A failure takes precedence over the flag. Without one, true means the post is out
            // and false selects the pending text.
            const QString outcome = failure ? messages.text(QStringLiteral("community_repost_failed"), {{QStringLiteral("error"), *failure}})
                                            : messages.text(*published ? QStringLiteral("community_reposted")
                                                                       : QStringLiteral("community_post_pending"));
            MessageHost::instance().showSnackBar(outcome, cardMessageMs);
        });
}

bool CommunityActions::shareCard(const QImage &card, const QString &reference, const QString &text)
{
    // Stays empty as long as all goes well; otherwise it holds the reason, which is set into the
    // general failure text at the end.
    QString failure;
    if (card.isNull()) {
        failure = AppMessages::instance().text(QStringLiteral("community_share_error_capture"));
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded in memory, without a temporary file. A failed encoding gives the
        // same reason as an empty picture, while a refused handover has its own.
        if (!card.save(&buffer, "PNG"))
            failure = AppMessages::instance().text(QStringLiteral("community_share_error_capture"));
        else if (!ShareService::instance().shareFiles(
                     {SharedFile::fromBytes(png, QStringLiteral("image/png"))},
                     AppMessages::instance().text(QStringLiteral("community_share_card_text"),
                                                  {{QStringLiteral("reference"), reference}, {QStringLiteral("text"), text}})))
            failure = AppMessages::instance().text(QStringLiteral("community_share_error_handover"));
    }
    if (failure.isEmpty())
        return true;
    MessageHost::instance().showSnackBar(
        AppMessages::instance().text(QStringLiteral("community_share_failed"), {{QStringLiteral("error"), failure}}), cardMessageMs);
    return false;
}
