import QtQuick
import Veltrane

// A post card of the person and community-feed pages (see CommunitySharedPosts).
CommunityPostCard {
    id: delegate

    required property var model
    property CommunitySharedPosts shared
    property Item page
    property var links

    post: model
    canOpenCommunity: model.communityId.length > 0
    // The page is given after the card's own bindings first run.
    navigator: page ? page.navigator : null

    onLike: shared.pageState.like(model.id)
    onComment: shared.showComments(model.id, model.communityId)
    onReport: reason => shared.pageState.report(model.id)
    onBlock: shared.pageState.block(model.authorId)
    onDeleteRequested: shared.confirmDelete(model.id)
    onOpenCommunity: links.openTimeline(model.communityId, model.communityName.length > 0 ? model.communityName
                                                                                         : AppMessages.t("community_default_community"))
    onOpenAuthor: links.openPerson(model.authorId, model.authorName, model.authorAvatarUrl, model.authorRole)
}
