import QtQuick

// What the window shows while the stored data of the earlier format is carried over, at the first start
// after an update: before the application is built (it reads that data), so it uses nothing of it —
// the system's colours, and the words in both languages.
Rectangle {
    id: screen

    required property string englishText
    required property string amharicText

    anchors.fill: parent
    color: palette.window

    SystemPalette {
        id: palette
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(screen.width - 48, 520)
        spacing: 12

        Repeater {
            model: [screen.englishText, screen.amharicText]

            Text {
                required property string modelData

                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 16
                color: palette.windowText
                text: modelData
            }
        }
    }
}
