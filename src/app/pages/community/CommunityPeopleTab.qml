import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "People": the visible people of the community, narrowed by the search at once (the server is asked
// after a pause), each with the follow button; a tap opens the person's page.
ListView {
    id: list
    objectName: "communityPeopleList"

    property Item page
    property CommunityPageState pageState

    clip: true
    spacing: 10
    boundsBehavior: Flickable.DragOverBounds
    ScrollBar.vertical: ScrollBar {}
    onDragEnded: if (contentY < originY - 70) pageState.refresh()
    model: pageState.people

    header: ColumnLayout {
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
        spacing: 12
        Item { Layout.preferredHeight: 4 }
        CommunityIntro {
            Layout.fillWidth: true
            icon: "people"
            eyebrow: AppMessages.t("community_people_eyebrow")
            title: AppMessages.t("community_people_title")
            message: AppMessages.t("community_people_message")
        }
        OutlinedTextField {
            id: search
            objectName: "peopleSearchField"
            Layout.fillWidth: true
            placeholderText: AppMessages.t("community_people_search_hint")
            leftPadding: 38
            rightPadding: 40
            onTextChanged: list.pageState.setPeopleText(text)
            AppIcon { x: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; color: AppTheme.colors.onSurfaceVariant }
            AppIconButton {
                objectName: "peopleSearchClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: list.pageState.peopleQuery.length > 0
                iconName: "close"
                tip: AppMessages.t("community_people_clear")
                onClicked: search.text = ""
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_people_heading")
                elide: Text.ElideRight
                font: AppTheme.text.titleSmall.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                text: AppMessages.t("community_people_followers")
                font: AppTheme.text.labelSmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        Label {
            objectName: "peopleNone"
            Layout.fillWidth: true
            Layout.topMargin: 24
            visible: list.count === 0
            horizontalAlignment: Text.AlignHCenter
            text: AppMessages.t("community_people_none")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
        }
        Item { Layout.preferredHeight: 0 }
    }
    delegate: UserListTile {
        required property var model
        required property int index
        objectName: "personRow" + index
        x: list.page.sidePadding
        width: list.width - 2 * list.page.sidePadding
        userId: model.id
        name: model.name
        handle: model.handle
        role: model.role
        followersCount: model.followersCount
        isFollowing: model.isFollowing
        followsYou: model.followsYou
        followEnabled: !list.pageState.actionBusy
        onFollow: list.pageState.follow(model.id)
        onClicked: list.page.openPerson(model.id, model.name, "", model.role)
    }
    footer: Item { width: 1; height: list.page.footRoom }
}
