#include "widgets/community/CommunityActions.h"

#include "l10n/AppMessages.h"
#include "platform/AppError.h"
#include "platform/ShareService.h"
#include "providers/CommunityFeed.h"
#include "providers/CommunityProvider.h"
#include "widgets/common/MessageHost.h"

#include <QBuffer>

namespace {
constexpr int cardMessageMs = 4000;
}

QCoro::Task<> CommunityActions::repost(QPointer<QObject> guard, QPointer<CommunityProvider> community, QString postId)
{
    if (!community)
        co_return;
    std::optional<CommunityPost> post;
    for (const CommunityPost &candidate : community->feed()->posts())
        if (candidate.id == postId)
            post = candidate;
    if (!post)
        co_return;
    const AppMessages &messages = AppMessages::instance();
    const QString body = post->content.isEmpty()
                             ? messages.text(QStringLiteral("community_repost_body"), {{QStringLiteral("name"), post->authorName}})
                             : messages.text(QStringLiteral("community_repost_body_content"),
                                             {{QStringLiteral("name"), post->authorName}, {QStringLiteral("content"), post->content}});
    QString outcome;
    try {
        const bool published = co_await community->feed()->createPost(post->category, body, post->attachedPassage);
        outcome = messages.text(published ? QStringLiteral("community_reposted") : QStringLiteral("community_post_pending"));
    } catch (const std::exception &e) {
        outcome = AppMessages::instance().text(QStringLiteral("community_repost_failed"), {{QStringLiteral("error"), AppMessages::instance().failureText(e)}});
    }
    if (guard)
        MessageHost::instance().showSnackBar(outcome, cardMessageMs);
}

void CommunityActions::startRepost(QObject *guard, CommunityProvider *community, const QString &postId)
{
    repost(guard, community, postId);
}

bool CommunityActions::shareCard(const QImage &card, const QString &reference, const QString &text)
{
    QString failure;
    if (card.isNull()) {
        failure = AppMessages::instance().text(QStringLiteral("community_share_error_capture"));
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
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
