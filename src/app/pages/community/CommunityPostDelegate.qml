import QtQuick
import Veltrane

// A post card of the community page, wired to the page: like, comment, report and block behind the
// sign-in and membership gate; delete after a confirmation; the community line opens its feed.
CommunityPostCard {
    id: delegate

    required property var model
    property Item page
    property CommunityPageState pageState

    post: model
    communityName: page.communityNameOf(model)
    canOpenCommunity: model.communityId.length > 0
    navigator: page.navigator

    onLike: pageState.like(model.id)
    onComment: if (pageState.mayComment()) page.showComments(model.id, model.communityId)
    onReport: reason => pageState.report(model.id)
    onBlock: pageState.block(model.authorId)
    onDeleteRequested: page.confirmDelete(model.id)
    onOpenCommunity: page.openTimeline(model.communityId, delegate.communityName)
    onOpenAuthor: page.openPerson(model.authorId, model.authorName, model.authorAvatarUrl, model.authorRole)
}
