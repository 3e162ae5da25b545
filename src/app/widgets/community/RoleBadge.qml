import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The badge of a community role ("member", "moderator", "admin"): its label on a light tone.
Rectangle {
    id: badge

    property string role: "member"
    readonly property var look: CommunityFormat.roleBadge(role)
    readonly property var tones: ({
        "amber": ["#78350F", "#FEF3C7"],
        "blue": ["#1E3A8A", "#DBEAFE"],
        "teal": ["#134E4A", "#CCFBF1"]
    })

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: tones[look.tone][1]

    Label {
        id: label
        anchors.centerIn: parent
        text: badge.look.label
        font.pixelSize: 10
        font.weight: Font.Bold
        color: badge.tones[badge.look.tone][0]
    }
}
