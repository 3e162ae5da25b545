import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import Veltrane

// A writer's face in a circle: the cell of the portrait picture for a known writer, else (and while
// the picture is pending or cannot be drawn) the initials on the accent colour.
Item {
    id: avatar
    objectName: "commentaryAvatar"

    property string authorName
    property string initials
    property real size: 44

    // Picture geometry: four cells across, drawn four avatars wide; the square a cell shows sits
    // 0.06 of an avatar below the cell's top.
    readonly property real pictureWidth: size * 4
    readonly property real pictureHeight: pictureWidth * 1717 / 916
    readonly property bool showsPortrait: portrait.source.toString() !== "" && picture.status === Image.Ready

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: AppMessages.t("commentary_portrait_of", { author: authorName })

    CommentaryPortrait {
        id: portrait
        authorName: avatar.authorName
    }

    Rectangle {
        objectName: "avatarInitials"
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.colors.primary
        visible: !avatar.showsPortrait
        Label {
            anchors.centerIn: parent
            text: avatar.initials
            textFormat: Text.PlainText
            font.pixelSize: avatar.size * 0.3 * 4 / 3
            font.weight: Font.ExtraBold
            color: AppTheme.colors.onPrimary
        }
    }

    Item {
        id: cell
        objectName: "avatarPortrait"
        anchors.fill: parent
        visible: avatar.showsPortrait
        layer.enabled: visible
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: cell.width; height: cell.height; radius: cell.width / 2 }
        }
        clip: true
        Image {
            id: picture
            source: portrait.source
            asynchronous: true
            cache: true
            width: avatar.pictureWidth
            height: avatar.pictureHeight
            sourceSize.width: 916
            sourceSize.height: 1717
            x: -avatar.size * portrait.column
            y: -(avatar.pictureHeight / 4 * portrait.row + avatar.size * 0.06)
            smooth: true
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        visible: avatar.showsPortrait
        border.width: 1.5
        border.color: Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g, AppTheme.colors.primary.b, 0.35)
    }
}
