import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A profile picture in a circle of `size`: the picked photo when given, else the picture at `imageUrl`
// (as community pictures are: https, or http to this machine, through the application's HTTP client),
// else, and whenever an image cannot be shown, the name's initial.
Item {
    id: avatar
    objectName: "profileAvatar"

    property string imageUrl
    property string name
    // The picked photo's bytes as a data URL; empty when none.
    property string photoUrl
    property real size: 56

    readonly property string source: photoUrl.length > 0 ? photoUrl : CommunityFormat.imageSource(imageUrl)
    readonly property bool showsImage: picture.status === Image.Ready

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: AppMessages.t("profile_photo")

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.colors.surfaceContainerHighest
    }
    Label {
        objectName: "profileInitial"
        anchors.centerIn: parent
        visible: !avatar.showsImage
        text: ProfileInitial.of(avatar.name)
        textFormat: Text.PlainText
        font: AppTheme.text.titleLarge.fontWith(28 * avatar.size / 56, 700)
        color: AppTheme.colors.onSurface
    }
    RoundPicture {
        id: picture
        objectName: "profilePicture"
        anchors.fill: parent
        source: avatar.source
    }
}
