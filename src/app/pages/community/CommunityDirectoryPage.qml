import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Channels & groups": every community the server offers, searchable and narrowed to the joined ones,
// with a card each to read its posts, join or leave it, and "Create" for a new group. Opening a
// community's posts selects it in the community state and closes the page. Pulling the list down
// reloads the communities.
Item {
    id: page
    objectName: "communityDirectoryPage"

    // The navigator that shows the page (given by the route).
    property AppNavigator navigator: null
    readonly property alias pageState: directoryState
    readonly property bool glass: ColorProvider.glassUiEnabled

    CommunityDirectoryPageState {
        id: directoryState
        objectName: "communityDirectoryState"
        community: CommunityProvider
        onCloseRequested: if (page.navigator) page.navigator.pop()
    }

    Component { id: settingsPage; MoreOptionsPage {} }
    Component { id: createDialog; CreateCommunityDialog {} }

    function showCreateCommunity() {
        const dialog = createDialog.createObject(page)
        dialog.closed.connect(dialog.destroy)
        dialog.open()
    }

    // Beside the window's navigation sidebar on a wide window, as the community destination is.
    DestinationScaffold {
        anchors.fill: parent
        selectedIndex: 3
        navigator: page.navigator
        backgroundColor: "transparent"

        Rectangle {
            anchors.fill: parent
            color: AppTheme.scaffoldBackground
        }
        BibleGlassBackdrop {
            anchors.fill: parent
            visible: page.glass
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ToolBar {
                Layout.fillWidth: true
                implicitHeight: 56
                background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    spacing: 8
                    AppIconButton {
                        objectName: "communityDirectoryBack"
                        iconName: "chevron_left"
                        iconSize: 26
                        tint: AppTheme.components.appBar.foreground
                        tip: AppMessages.t("tour_back")
                        onClicked: if (page.navigator) page.navigator.pop()
                    }
                    Label {
                        objectName: "communityDirectoryTitle"
                        Layout.fillWidth: true
                        text: AppMessages.t("community_directory_title")
                        font: AppTheme.text.titleLarge.fontWith(0, 700)
                        color: AppTheme.components.appBar.foreground
                        elide: Text.ElideRight
                    }
                }
            }

            ListView {
                id: list
                objectName: "communityDirectoryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 12
                model: directoryState.circles
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}
                onDragEnded: if (contentY < originY - 70) directoryState.refresh()
                onMovementStarted: forceActiveFocus() // dragging the list hides the keyboard

                header: ColumnLayout {
                    width: list.width
                    spacing: 12

                    Item { Layout.preferredHeight: 4 }

                    // The community intro.
                    Rectangle {
                        objectName: "communityIntro"
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.fillWidth: true
                        implicitHeight: introRow.implicitHeight + 32
                        radius: 20
                        color: page.glass ? BibleGlass.fill(0.3) : AppTheme.colors.primaryContainer
                        RowLayout {
                            id: introRow
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 14
                            AppIcon {
                                Layout.alignment: Qt.AlignTop
                                name: "explore"
                                size: 30
                                color: AppTheme.colors.primary
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Label {
                                    Layout.fillWidth: true
                                    text: AppMessages.t("community_intro_eyebrow")
                                    font.pixelSize: 11
                                    font.weight: Font.Bold
                                    font.letterSpacing: 1
                                    color: AppTheme.colors.primary
                                    wrapMode: Text.Wrap
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: AppMessages.t("community_intro_title")
                                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                                    color: AppTheme.colors.onSurface
                                    wrapMode: Text.Wrap
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: AppMessages.t("community_intro_message")
                                    font.pixelSize: 14
                                    color: AppTheme.colors.onSurfaceVariant
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }

                    OutlinedTextField {
                        id: searchField
                        objectName: "communitySearchField"
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.fillWidth: true
                        leftPadding: 40
                        rightPadding: clearButton.visible ? 44 : 12
                        placeholderText: AppMessages.t("community_search_hint")
                        onTextChanged: directoryState.query = text
                        AppIcon {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            name: "search"
                            size: 20
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        AppIconButton {
                            id: clearButton
                            objectName: "communitySearchClear"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: directoryState.query.length > 0
                            iconName: "close"
                            iconSize: 20
                            tip: AppMessages.t("search_clear")
                            onClicked: searchField.text = ""
                        }
                        Connections {
                            target: directoryState
                            // "Explore all communities" empties the search.
                            function onChanged() { if (directoryState.query.length === 0 && searchField.text.trim().length > 0) searchField.text = "" }
                        }
                    }

                    Flow {
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.fillWidth: true
                        spacing: 8
                        AppFilterChip {
                            objectName: "communityFilterExplore"
                            text: AppMessages.t("community_filter_explore")
                            selected: !directoryState.showMineOnly
                            onClicked: directoryState.showMineOnly = false
                        }
                        AppFilterChip {
                            objectName: "communityFilterMine"
                            visible: directoryState.signedIn
                            text: AppMessages.t("community_filter_mine")
                            selected: directoryState.showMineOnly
                            onClicked: directoryState.showMineOnly = true
                        }
                        AppDialogButton {
                            objectName: "communityCreateButton"
                            visible: directoryState.signedIn
                            filled: true
                            text: AppMessages.t("community_create")
                            onClicked: page.showCreateCommunity()
                        }
                        AppDialogButton {
                            objectName: "communitySignInButton"
                            visible: !directoryState.signedIn
                            filled: true
                            text: AppMessages.t("profile_sign_in")
                            onClicked: if (page.navigator) page.navigator.pushPage(settingsPage, {})
                        }
                    }

                    ProgressBar {
                        objectName: "communityDirectoryProgress"
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.fillWidth: true
                        visible: directoryState.syncing
                        indeterminate: true
                    }

                    Label {
                        objectName: "communityDirectoryError"
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: directoryState.errorLine
                        textFormat: Text.PlainText
                        color: AppTheme.colors.error
                        wrapMode: Text.Wrap
                    }

                    AppEmptyState {
                        objectName: "communityDirectoryEmpty"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 320
                        visible: directoryState.showEmpty
                        icon: "travel_explore"
                        title: AppMessages.t("community_empty_title")
                        message: AppMessages.t(directoryState.emptyMessageKey)
                        action: directoryState.canExploreAll ? exploreAllAction : null
                    }

                    Item { Layout.preferredHeight: 0 }
                }

                footer: Item { width: list.width; height: 24 }

                delegate: Rectangle {
                    id: card
                    objectName: "communityCard-" + model.id
                    required property var model
                    readonly property bool busy: directoryState.busyId === model.id
                    x: 16
                    width: list.width - 32
                    implicitHeight: cardColumn.implicitHeight + 32
                    radius: 20
                    color: page.glass ? BibleGlass.fill(0.28) : AppTheme.colors.surfaceContainerLow
                    border.width: 1
                    border.color: AppTheme.colors.outlineVariant
                    clip: true

                    ColumnLayout {
                        id: cardColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 10

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            Rectangle {
                                Layout.preferredWidth: 48
                                Layout.preferredHeight: 48
                                radius: 24
                                color: AppTheme.colors.secondaryContainer
                                clip: true
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: picture.status !== Image.Ready
                                    name: card.model.isChannel ? "campaign" : "groups"
                                    size: 26
                                    color: AppTheme.colors.onSecondaryContainer
                                }
                                Image {
                                    id: picture
                                    objectName: "communityCardPicture"
                                    anchors.fill: parent
                                    visible: card.model.avatarSource.length > 0
                                    source: card.model.avatarSource
                                    sourceSize.width: 96
                                    sourceSize.height: 96
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: 6
                                    Label {
                                        objectName: "communityCardName"
                                        Layout.fillWidth: true
                                        text: card.model.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: 16
                                        font.weight: Font.Bold
                                        color: AppTheme.colors.onSurface
                                        elide: Text.ElideRight
                                    }
                                    AppIcon {
                                        objectName: "communityCardLock"
                                        visible: card.model.isPrivate
                                        name: "lock"
                                        size: 16
                                        color: AppTheme.colors.onSurfaceVariant
                                    }
                                }
                                Label {
                                    objectName: "communityCardLine"
                                    Layout.fillWidth: true
                                    text: card.model.line
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    color: AppTheme.colors.onSurfaceVariant
                                    elide: Text.ElideRight
                                }
                            }
                        }

                        Label {
                            objectName: "communityCardDescription"
                            Layout.fillWidth: true
                            visible: card.model.description.length > 0
                            text: card.model.description
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: AppTheme.colors.onSurface
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            AppDialogButton {
                                objectName: "communityViewPosts-" + card.model.id
                                enabled: directoryState.busyId.length === 0
                                text: AppMessages.t("community_view_posts")
                                onClicked: directoryState.viewPosts(card.model.id)
                            }
                            AppDialogButton {
                                objectName: "communityJoin-" + card.model.id
                                visible: directoryState.signedIn && !card.model.isMember
                                enabled: directoryState.busyId.length === 0
                                filled: true
                                text: AppMessages.t("community_join")
                                onClicked: directoryState.join(card.model.id)
                            }
                            CommunityChip {
                                objectName: "communityAdminChip-" + card.model.id
                                visible: card.model.isOwner
                                icon: "shield"
                                text: AppMessages.t("community_chip_admin")
                            }
                            CommunityChip {
                                objectName: "communityJoinedChip-" + card.model.id
                                visible: !card.model.isOwner && card.model.isMember
                                icon: "check"
                                text: AppMessages.t("community_chip_joined")
                            }
                            AppDialogButton {
                                objectName: "communityLeave-" + card.model.id
                                visible: !card.model.isOwner && card.model.isMember
                                enabled: directoryState.busyId.length === 0
                                textColor: AppTheme.colors.error
                                text: AppMessages.t("community_leave")
                                onClicked: directoryState.leave(card.model.id)
                            }
                        }
                    }

                    ProgressBar {
                        objectName: "communityCardProgress"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        visible: card.busy
                        indeterminate: true
                    }
                }
            }
        }
    }

    // A small label with an icon on a card ("Admin", "Joined").
    component CommunityChip: Rectangle {
        property string icon
        property string text
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: 32
        radius: 16
        color: AppTheme.colors.secondaryContainer
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: parent.parent.icon
                size: 16
                color: AppTheme.colors.onSecondaryContainer
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: parent.parent.text
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: AppTheme.colors.onSecondaryContainer
            }
        }
    }

    Component {
        id: exploreAllAction
        AppDialogButton {
            objectName: "communityExploreAll"
            text: AppMessages.t("community_explore_all")
            onClicked: directoryState.exploreAll()
        }
    }
}
