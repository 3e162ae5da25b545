import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The Review tab: the position in the pass with its bar, the card (its reference; tapped, the verse
// text), and once revealed the four grades. Nothing due: "All caught up!".
Item {
    id: tab

    property MemorizationPageState pageState: null

    readonly property color missedColor: "#EF5350"
    readonly property color hardColor: "#FFA726"
    readonly property color goodColor: "#42A5F5"
    readonly property color easyColor: "#4CAF50"

    Column {
        objectName: "reviewAllCaughtUp"
        visible: tab.pageState && tab.pageState.dueCount === 0
        anchors.centerIn: parent
        spacing: 12
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "check_circle"
            size: 72
            color: caughtUp.ink
        }
        Label {
            id: caughtUp
            // The grade's green in a shade that reads on the page (large text: 3:1).
            readonly property color ink: AppTheme.legibleAccent(tab.easyColor, AppTheme.scaffoldBackground, 3)
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppMessages.t("memorization_all_caught_up")
            font: AppTheme.text.headlineSmall.fontWith(0, 700)
            color: ink
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppMessages.t("memorization_none_due")
            font: AppTheme.text.bodyLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    ColumnLayout {
        objectName: "reviewPass"
        visible: tab.pageState && tab.pageState.dueCount > 0
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Label {
                objectName: "reviewPosition"
                text: tab.pageState ? tab.pageState.position : ""
                font: AppTheme.text.labelLarge.fontWith(0, 600)
                color: AppTheme.colors.onSurfaceVariant
            }
            Rectangle {
                Layout.fillWidth: true
                height: 6
                radius: 4
                color: AppTheme.colors.surfaceContainerHighest
                Rectangle {
                    objectName: "reviewProgress"
                    width: parent.width * (tab.pageState ? tab.pageState.progress : 0)
                    height: parent.height
                    radius: 4
                    color: AppTheme.colors.primary
                }
            }
        }

        // The card: a tap shows or hides the verse.
        Rectangle {
            id: face
            objectName: "reviewCard"
            readonly property bool revealed: tab.pageState ? tab.pageState.revealed : false
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 16
            color: ColorProvider.glassUiEnabled ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: AppTheme.colors.outlineVariant
            TapHandler {
                onTapped: tab.pageState.toggleReveal()
            }

            Flickable {
                anchors.fill: parent
                anchors.margins: 24
                contentWidth: width
                contentHeight: Math.max(height, faceColumn.implicitHeight)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                Column {
                    id: faceColumn
                    width: parent.width
                    anchors.centerIn: parent
                    spacing: 16
                    Label {
                        objectName: "reviewReference"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: tab.pageState ? tab.pageState.currentReference : ""
                        textFormat: Text.PlainText
                        font: AppTheme.text.headlineSmall.fontWith(0, 700)
                        color: AppTheme.colors.primary
                    }
                    // Hidden and revealed forms cross-fade.
                    Item {
                        width: parent.width
                        height: face.revealed ? revealedForm.implicitHeight : hiddenForm.implicitHeight
                        Column {
                            id: hiddenForm
                            objectName: "reviewHidden"
                            width: parent.width
                            spacing: 10
                            opacity: face.revealed ? 0 : 1
                            visible: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: 300 } }
                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: "help_outline"
                                size: 56
                                color: AppTheme.colors.onSurfaceVariant
                            }
                            Label {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: AppMessages.t("memorization_recall_question")
                                font: AppTheme.text.bodyLarge.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                        Column {
                            id: revealedForm
                            objectName: "reviewRevealed"
                            width: parent.width
                            spacing: 12
                            opacity: face.revealed ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: 300 } }
                            Text {
                                objectName: "reviewText"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: tab.pageState ? tab.pageState.currentText : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 18
                                font.family: AppTheme.text.bodyLarge.font.family
                                lineHeight: 1.6
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                objectName: "reviewVersion"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: tab.pageState ? tab.pageState.currentVersion : ""
                                font: AppTheme.text.labelSmall.fontWith(0, 600)
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }

        Label {
            objectName: "reviewHint"
            visible: !face.revealed
            Layout.alignment: Qt.AlignHCenter
            text: AppMessages.t("memorization_tap_to_reveal")
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }

        ColumnLayout {
            visible: face.revealed
            Layout.fillWidth: true
            spacing: 10
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: AppMessages.t("memorization_how_well")
                font: AppTheme.text.titleSmall.fontWith(0, 600)
                color: AppTheme.colors.onSurface
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [
                        { label: AppMessages.t("memorization_grade_missed"), icon: "close", tint: tab.missedColor },
                        { label: AppMessages.t("memorization_grade_hard"), icon: "sentiment_dissatisfied", tint: tab.hardColor },
                        { label: AppMessages.t("memorization_grade_good"), icon: "sentiment_satisfied", tint: tab.goodColor },
                        { label: AppMessages.t("memorization_grade_easy"), icon: "sentiment_very_satisfied", tint: tab.easyColor }
                    ]
                    AbstractButton {
                        id: gradeButton
                        required property var modelData
                        required property int index
                        objectName: "grade" + modelData.label
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 64
                        text: modelData.label
                        Accessible.name: text
                        onClicked: tab.pageState.grade(index)
                        // The grade's tint on the surface, opaque: under glass the backdrop's light bleeds
                        // would show through a see-through face and wash out the label.
                        readonly property color face: Qt.tint(AppTheme.colors.surface,
                                                              Qt.rgba(modelData.tint.r, modelData.tint.g, modelData.tint.b, down ? 0.28 : 0.15))
                        // The grade's colour, in the shade of it that reads on the button.
                        readonly property color ink: AppTheme.legibleAccent(modelData.tint, face)
                        background: Rectangle {
                            radius: 12
                            color: gradeButton.face
                        }
                        contentItem: Column {
                            spacing: 4
                            topPadding: 10
                            AppIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: gradeButton.modelData.icon
                                size: 20
                                color: gradeButton.ink
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: gradeButton.text
                                font: AppTheme.text.labelSmall.fontWith(11, 600)
                                color: gradeButton.ink
                            }
                        }
                    }
                }
            }
        }
    }
}
