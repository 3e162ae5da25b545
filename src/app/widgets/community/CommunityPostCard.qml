import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One post of a feed: its community line, "Pinned by Community", the author (tap: the person's page),
// the menu (delete, report, block), the category badge, the text, the attached card or verse card,
// and Like, Comment and Repost. The host handles every action but Repost, which the card carries out
// itself. Server text is shown as plain text.
Rectangle {
    id: card
    objectName: "postCard"

    // The post's roles (a list model's row): id, authorId, authorName, authorAvatarUrl, authorRole,
    // content, verseRef, verseText, category, isPinned, createdAt, likesCount, isLiked, myReaction,
    // commentsCount, canDelete, communityId, communityName, attachedPassage.
    property var post
    // The community line's name ("" hides it).
    property string communityName: post ? post.communityName : ""
    property bool canOpenCommunity: false
    property AppNavigator navigator: null

    signal like()
    signal comment()
    signal report(string reason)
    signal block()
    signal deleteRequested()
    signal openCommunity()
    // The author's avatar, name or age was tapped (posts with an author id only).
    signal openAuthor()

    readonly property var passage: post ? post.attachedPassage : null
    readonly property string cardUrl: passage && passage.card_url ? String(passage.card_url) : ""
    readonly property bool hasVerse: post && post.verseRef !== undefined && post.verseRef !== null
                                     && post.verseText !== undefined && post.verseText !== null
    readonly property bool liked: post ? (post.isLiked || post.myReaction === "love") : false
    readonly property var badge: CommunityFormat.categoryBadge(post ? post.category : "")
    readonly property var tones: ({
        "purple": "#7C3AED", "blue": "#2563EB", "teal": "#0D9488", "amber": "#D97706", "grey": "#6B7280"
    })


    implicitHeight: column.implicitHeight + 32
    radius: 20
    color: AppTheme.colors.surface
    border.width: 1
    border.color: post && post.isPinned ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.4)
                                        : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        // The community line.
        ItemDelegate {
            objectName: "postCommunityLine"
            Layout.fillWidth: true
            visible: card.communityName.length > 0
            enabled: card.canOpenCommunity
            padding: 0
            implicitHeight: 24
            background: null
            onClicked: card.openCommunity()
            contentItem: RowLayout {
                spacing: 6
                AppIcon { name: "groups"; size: 16; color: AppTheme.colors.onSurfaceVariant }
                Label {
                    Layout.fillWidth: true
                    text: card.communityName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: AppTheme.text.labelMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
                AppIcon { visible: card.canOpenCommunity; name: "chevron_right"; size: 16; color: AppTheme.colors.onSurfaceVariant }
            }
        }

        RowLayout {
            visible: card.post ? card.post.isPinned : false
            spacing: 6
            AppIcon { name: "push_pin"; size: 16; color: AppTheme.colors.primary }
            Label {
                objectName: "postPinnedLabel"
                text: AppMessages.t("community_pinned_by")
                font: AppTheme.text.labelMedium.fontWith(0, 700)
                color: AppTheme.colors.primary
            }
        }

        // Author, age and the menu.
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ItemDelegate {
                objectName: "postAuthor"
                Layout.fillWidth: true
                padding: 0
                background: null
                onClicked: if (card.post && card.post.authorId.length > 0) card.openAuthor()
                contentItem: RowLayout {
                    spacing: 10
                    CommunityAvatar {
                        objectName: "postAvatar"
                        size: 36
                        picture: card.post ? card.post.authorAvatarUrl : ""
                        name: card.post ? card.post.authorName : ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            spacing: 6
                            Label {
                                objectName: "postAuthorName"
                                Layout.fillWidth: true
                                Layout.maximumWidth: implicitWidth
                                text: card.post ? card.post.authorName : ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: AppTheme.text.titleSmall.fontWith(0, 700)
                                color: AppTheme.colors.onSurface
                            }
                            RoleBadge { role: card.post ? card.post.authorRole : "member" }
                            Item { Layout.fillWidth: true }
                        }
                        Label {
                            objectName: "postAge"
                            text: card.post ? CommunityFormat.formatTime(card.post.createdAt) : ""
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
            AppIconButton {
                objectName: "postMenuButton"
                iconName: "more_vert"
                tip: AppMessages.t("community_post_options")
                onClicked: menu.popup()
                Menu {
                    id: menu
                    MenuItem {
                        objectName: "postDelete"
                        visible: card.post ? card.post.canDelete : false
                        height: visible ? implicitHeight : 0
                        text: AppMessages.t("community_delete_post")
                        onTriggered: card.deleteRequested()
                    }
                    MenuItem {
                        objectName: "postReport"
                        text: AppMessages.t("community_report")
                        onTriggered: card.report(AppMessages.t("community_report_reason"))
                    }
                    MenuItem {
                        objectName: "postBlock"
                        text: AppMessages.t("community_block_user")
                        onTriggered: card.block()
                    }
                }
            }
        }

        // The category badge.
        Rectangle {
            id: categoryBadge
            readonly property color tone: card.tones[card.badge.tone]
            // The tone, shaded to read on its own tint over the card.
            readonly property color ink: AppTheme.legibleAccent(tone, Qt.tint(card.color, color))
            implicitWidth: badgeRow.implicitWidth + 16
            implicitHeight: badgeRow.implicitHeight + 6
            radius: 8
            color: BibleGlass.withOpacity(tone, 0.12)
            RowLayout {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 4
                AppIcon { name: card.badge.icon; size: 14; color: categoryBadge.ink }
                Label {
                    objectName: "postCategory"
                    text: card.badge.label
                    font: AppTheme.text.labelSmall.fontWith(0, 700)
                    color: categoryBadge.ink
                }
            }
        }

        Label {
            objectName: "postContent"
            Layout.fillWidth: true
            visible: text.length > 0
            text: card.post ? card.post.content : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.45
            font.pixelSize: 15
            color: AppTheme.colors.onSurface
        }

        // A designed card, else the verse card.
        Item {
            Layout.fillWidth: true
            visible: card.cardUrl.length > 0
            implicitHeight: cardImage.status === Image.Ready
                            ? Math.min(width * cardImage.implicitHeight / Math.max(1, cardImage.implicitWidth), 520) : 48
            Image {
                id: cardImage
                objectName: "postCardImage"
                anchors.fill: parent
                visible: status === Image.Ready
                source: CommunityFormat.imageSource(card.cardUrl)
                sourceSize.width: 1200
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            Label {
                objectName: "postCardUnavailable"
                anchors.centerIn: parent
                visible: cardImage.status === Image.Error || cardImage.source.toString().length === 0
                text: AppMessages.t("community_card_unavailable")
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        CommunityVerseCard {
            Layout.fillWidth: true
            visible: card.cardUrl.length === 0 && card.hasVerse
            reference: card.hasVerse ? card.post.verseRef : ""
            text: card.hasVerse ? card.post.verseText : ""
            navigator: card.navigator
        }

        // Like, Comment, Repost.
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            CommunityCardAction {
                objectName: "postLike"
                Layout.fillWidth: true
                iconName: card.liked ? "thumb_up" : "thumb_up_off_alt"
                active: card.liked
                label: card.post && card.post.likesCount >= 1 ? String(card.post.likesCount) : AppMessages.t("community_like")
                onClicked: card.like()
            }
            CommunityCardAction {
                objectName: "postComment"
                Layout.fillWidth: true
                iconName: "chat_bubble_outline"
                label: card.post && card.post.commentsCount >= 1 ? String(card.post.commentsCount) : AppMessages.t("community_comment")
                onClicked: card.comment()
            }
            CommunityCardAction {
                objectName: "postRepost"
                Layout.fillWidth: true
                iconName: "repeat"
                label: AppMessages.t("community_repost")
                onClicked: CommunityActions.startRepost(card, CommunityProvider, card.post.id)
            }
        }
    }
}
