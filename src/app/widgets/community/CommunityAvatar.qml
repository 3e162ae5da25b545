import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// A round picture of a person or a community: the picture when its source is safe and loads, else the
// first letter of the name ("?" for none) or an icon.
Rectangle {
    id: avatar

    // The picture as the server gives it (a data URI or an address); "" for none.
    property string picture
    property string name
    // Shown instead of the letter when set.
    property string icon
    property real size: 36

    readonly property string source: CommunityFormat.imageSource(picture)

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: AppTheme.colors.primaryContainer
    clip: true

    Label {
        anchors.centerIn: parent
        visible: image.status !== Image.Ready && avatar.icon.length === 0
        text: ProfileInitial.of(avatar.name)
        textFormat: Text.PlainText
        font.pixelSize: avatar.size * 0.42
        font.weight: Font.Bold
        color: AppTheme.colors.onPrimaryContainer
    }
    AppIcon {
        anchors.centerIn: parent
        visible: image.status !== Image.Ready && avatar.icon.length > 0
        name: avatar.icon
        size: avatar.size * 0.55
        color: AppTheme.colors.primary
    }
    // Painted rather than an Image: a picture that cannot be had (gone from its server, not a picture)
    // falls back to the letter without a word in the log.
    RoundPicture {
        id: image
        objectName: "communityAvatarPicture"
        anchors.fill: parent
        visible: status === Image.Ready
        source: avatar.source
    }
}
