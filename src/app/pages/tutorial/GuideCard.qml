import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One lesson of the tutorial page, a delegate of TutorialPageState.lessons: its header (icon, title
// with a check when complete, summary, progress) expands and collapses it; expanded, its steps and a
// button that marks all of them done or not done.
Rectangle {
    id: card
    objectName: "guideCard_" + lessonId

    required property int index
    required property string lessonId
    required property string title
    required property string summary
    required property string icon
    required property color accent
    // The accent as text on the card, and as an icon on its faint tint.
    readonly property color ink: AppTheme.legibleAccent(accent, AppTheme.colors.surface)
    readonly property color iconInk: AppTheme.legibleAccent(accent, Qt.tint(AppTheme.colors.surface, BibleGlass.withOpacity(accent, 0.12)), 3)
    required property int done
    required property int total
    required property bool complete
    required property string countText
    required property bool expanded
    required property bool shown
    required property QtObject steps
    property TutorialPageState pageState

    visible: shown
    implicitHeight: cardColumn.implicitHeight
    height: implicitHeight
    radius: 20
    color: AppTheme.colors.surface
    border.width: expanded ? 1.5 : 1
    border.color: expanded ? BibleGlass.withOpacity(accent, 0.55) : BibleGlass.withOpacity(AppTheme.colors.outline, 0.55)
    clip: true
    Behavior on border.color { ColorAnimation { duration: 240 } }

    // Cards enter one after another: a fade and a slide up from 8 % of their height.
    opacity: 0
    transform: Translate { id: slide; y: 0 }
    Component.onCompleted: enter.start()
    SequentialAnimation {
        id: enter
        PauseAnimation { duration: 45 * card.index } // the page opens with every lesson shown
        ParallelAnimation {
            NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 300 }
            NumberAnimation { target: slide; property: "y"; from: card.height * 0.08; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
    }

    GlassShadows {
        anchors.fill: parent
        z: -1
        visible: card.expanded
        radius: card.radius
        list: [{ color: BibleGlass.withOpacity(card.accent, 0.1), x: 0, y: 7, blur: 18 }]
    }

    ColumnLayout {
        id: cardColumn
        width: parent.width
        spacing: 0

        AbstractButton {
            id: header
            objectName: "guideHeader_" + card.lessonId
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 32
            onClicked: card.pageState.toggleExpanded(card.lessonId)
            background: Rectangle {
                color: header.down ? BibleGlass.withOpacity(card.accent, 0.06) : "transparent"
                radius: card.radius
            }
            contentItem: Item {
                RowLayout {
                    id: headerRow
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                    spacing: 14
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        radius: 14
                        color: BibleGlass.withOpacity(card.accent, 0.12)
                        AppIcon { anchors.centerIn: parent; name: card.icon; size: 24; color: card.iconInk }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        // The title, followed by a check once the lesson is complete. The check lies
                        // in the title's right padding: a row of the two was not laid out again when
                        // the check appeared, and drew it over the title's start.
                        Label {
                            id: lessonTitle
                            objectName: "guideTitle_" + card.lessonId
                            Layout.fillWidth: true
                            text: card.title
                            wrapMode: Text.Wrap
                            rightPadding: card.complete ? 26 : 0
                            font: AppTheme.text.titleMedium.fontWith(0, 800)
                            color: AppTheme.colors.onSurface
                            AppIcon {
                                objectName: "guideComplete_" + card.lessonId
                                visible: card.complete
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.topMargin: Math.max(0, (lessonTitle.font.pixelSize * 1.3 - size) / 2)
                                name: "check_circle"
                                size: 20
                                color: card.ink
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: card.summary
                            wrapMode: Text.Wrap
                            maximumLineCount: card.expanded ? 100 : 4
                            elide: Text.ElideRight
                            font: AppTheme.text.bodyMedium.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 5
                                radius: 3
                                color: BibleGlass.withOpacity(card.accent, 0.12)
                                Rectangle {
                                    width: card.total > 0 ? parent.width * card.done / card.total : 0
                                    height: parent.height
                                    radius: 3
                                    color: card.accent
                                }
                            }
                            Label {
                                objectName: "guideCount_" + card.lessonId
                                text: card.countText
                                font: AppTheme.text.labelMedium.fontWith(0, 700)
                                color: card.ink
                            }
                        }
                    }
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "expand_more"
                        size: 24
                        color: AppTheme.colors.onSurfaceVariant
                        rotation: card.expanded ? 180 : 0
                        Behavior on rotation { NumberAnimation { duration: 220 } }
                    }
                }
            }
        }

        // The steps, while expanded: they open and close with a cross-fade and a change of size.
        Rectangle {
            id: stepsArea
            Layout.fillWidth: true
            Layout.preferredHeight: card.expanded ? stepsColumn.implicitHeight + 24 : 0
            Behavior on Layout.preferredHeight { NumberAnimation { duration: 260; easing.type: Easing.OutCubic } }
            opacity: card.expanded ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 260; easing.type: Easing.OutCubic } }
            visible: Layout.preferredHeight > 0
            clip: true
            color: BibleGlass.withOpacity(AppTheme.colors.surface, 0.28)
            ColumnLayout {
                id: stepsColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                spacing: 8
                Repeater {
                    model: card.steps
                    delegate: GuideStepTile {
                        Layout.fillWidth: true
                        accent: card.accent
                        onToggled: stepId => card.pageState.toggleStep(stepId)
                    }
                }
                AppButton {
                    id: toggleAll
                    objectName: "guideToggle_" + card.lessonId
                    Layout.fillWidth: true
                    text: AppMessages.t(card.complete ? "guide_mark_incomplete" : "guide_mark_complete")
                    onClicked: card.pageState.toggleGuide(card.lessonId)
                    contentItem: Row {
                        spacing: 8
                        AppIcon { name: card.complete ? "restart_alt" : "done_all"; size: 18; color: card.ink; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: toggleAll.text
                            font: AppTheme.text.labelLarge.font
                            color: card.ink
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Rectangle {
                        implicitHeight: 42
                        radius: 14
                        color: "transparent"
                        border.width: 1
                        border.color: card.accent
                    }
                }
            }
        }
    }
}
