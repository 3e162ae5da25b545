import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The passage chat in a modal sheet from the bottom, 88 % of the window's height with round top
// corners, moved up by an on-screen keyboard. Each opening starts a new conversation; Close closes it.
Drawer {
    id: sheet
    objectName: "aiChatSheet"

    property string referenceLabel
    property var chatData: null // {passages, verses, versionId}

    function show(label, data) {
        referenceLabel = label
        chatData = data
        chatLoader.active = false
        chatLoader.active = true
        open()
    }

    parent: T.Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.88 : 0
    modal: true
    interactive: false
    onClosed: chatLoader.active = false
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    Item {
        anchors.fill: parent
        anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
        clip: true
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Loader {
            id: chatLoader
            anchors.fill: parent
            active: false
            sourceComponent: AiChatPage {
                verses: sheet.chatData ? sheet.chatData.verses : []
                referenceLabel: sheet.referenceLabel
                versionId: sheet.chatData ? sheet.chatData.versionId : ""
                groundedPassages: sheet.chatData ? sheet.chatData.passages : []
                cornerRadius: 20
                onCloseRequested: sheet.close()
            }
        }
    }
}
