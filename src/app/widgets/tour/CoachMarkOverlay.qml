import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One step of the tour: the scrim around the cut-out (which stays clear), the spotlight over it and the
// card beside it (centred on a full scrim when the step has no target). Every tap outside the card and
// the spotlight lands on the scrim and does nothing. Escape skips the tour.
Item {
    id: overlay
    objectName: "coachMarkOverlay"

    property InteractiveTourState tourState
    property TourController controller

    readonly property bool hasCut: tourState !== null && tourState.hasTarget
    readonly property rect cut: tourState ? tourState.cutOut : Qt.rect(0, 0, 0, 0)
    readonly property int stepNumber: controller ? controller.stepNumber : 0
    readonly property int totalSteps: controller ? controller.stepCount : 0
    readonly property bool isLast: controller !== null && controller.isLast
    readonly property color tertiary: AppTheme.colors.tertiary
    readonly property color accent: isLast ? tertiary : AppTheme.colors.primary
    // The height the card's content wants (the card is no taller than the tour state allows).
    readonly property real cardContentHeight: content.implicitHeight + 2 * content.anchors.margins

    // Escape skips the tour, as the card's close button does, whatever holds the keys.
    Shortcut {
        sequence: "Escape"
        enabled: overlay.controller !== null && overlay.controller.isActive
        onActivated: overlay.tourState.finishTour()
    }

    // A new card for every step: it fades in and slides up into its place.
    onStepNumberChanged: appear.restart()
    Component.onCompleted: appear.restart()

    // The scrim: one sheet without a cut-out, else four around it.
    readonly property color scrimColor: Qt.rgba(0, 0, 0, 0.64)
    Rectangle {
        objectName: "tourScrim"
        anchors.fill: parent
        visible: !overlay.hasCut
        color: overlay.scrimColor
    }
    Rectangle {
        visible: overlay.hasCut
        x: 0; y: 0; width: overlay.width; height: overlay.cut.y
        color: overlay.scrimColor
    }
    Rectangle {
        visible: overlay.hasCut
        x: 0; y: overlay.cut.y + overlay.cut.height; width: overlay.width; height: overlay.height - y
        color: overlay.scrimColor
    }
    Rectangle {
        visible: overlay.hasCut
        x: 0; y: overlay.cut.y; width: overlay.cut.x; height: overlay.cut.height
        color: overlay.scrimColor
    }
    Rectangle {
        visible: overlay.hasCut
        x: overlay.cut.x + overlay.cut.width; y: overlay.cut.y; width: overlay.width - x; height: overlay.cut.height
        color: overlay.scrimColor
    }
    MouseArea {
        objectName: "tourScrimInput"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Spotlight {
        visible: overlay.hasCut
        x: overlay.cut.x
        y: overlay.cut.y
        width: overlay.cut.width
        height: overlay.cut.height
        circular: overlay.controller !== null && overlay.controller.circular
        onTapped: overlay.tourState.advance()
    }

    Item {
        id: cardSlot
        x: overlay.tourState ? overlay.tourState.cardRect.x : 0
        y: overlay.tourState ? overlay.tourState.cardRect.y : 0
        width: overlay.tourState ? overlay.tourState.cardRect.width : 0
        height: overlay.tourState ? overlay.tourState.cardRect.height : 0

        GlassShadows {
            anchors.fill: card
            radius: card.radius
            list: [{ color: Qt.rgba(0, 0, 0, 0.32), x: 0, y: 12, blur: 30 }]
            opacity: card.opacity
        }

        Rectangle {
            id: card
            objectName: "tourCard"
            width: parent.width
            height: parent.height
            radius: 24
            color: AppTheme.colors.surface
            border.width: 1
            border.color: BibleGlass.withOpacity(overlay.accent, 0.28)
            clip: true
            transform: Translate { id: slide }

            ParallelAnimation {
                id: appear
                NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 260 }
                NumberAnimation { target: slide; property: "y"; from: card.height * 0.08; to: 0; duration: 320; easing.type: Easing.OutCubic }
            }

            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: overlay.cardContentHeight
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                clip: true

                ColumnLayout {
                    id: content
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
                    spacing: 14

                    // Header: the step's icon tile, the counter and title, and Skip.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: header.implicitHeight + 20
                        radius: 16
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: BibleGlass.withOpacity(overlay.accent, 0.16) }
                            GradientStop { position: 1; color: AppTheme.colors.surface }
                        }
                        RowLayout {
                            id: header
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                            spacing: 12
                            Rectangle {
                                Layout.preferredWidth: 46
                                Layout.preferredHeight: 46
                                radius: 15
                                gradient: Gradient {
                                    GradientStop { position: 0; color: overlay.accent }
                                    GradientStop { position: 1; color: Qt.tint(overlay.accent, BibleGlass.withOpacity(overlay.tertiary, 0.5)) }
                                }
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: overlay.controller ? overlay.controller.icon : ""
                                    size: 25
                                    color: AppTheme.colors.onPrimary
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "tourCounter"
                                    Layout.fillWidth: true
                                    text: overlay.controller ? overlay.controller.counterText : ""
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                    color: overlay.accent
                                }
                                Label {
                                    objectName: "tourTitle"
                                    Layout.fillWidth: true
                                    text: overlay.controller ? overlay.controller.title : ""
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 18
                                    font.weight: Font.Bold
                                    color: AppTheme.colors.onSurface
                                }
                            }
                            ToolButton {
                                objectName: "tourSkip"
                                Layout.alignment: Qt.AlignTop
                                implicitWidth: 36
                                implicitHeight: 36
                                padding: 0
                                Accessible.name: AppMessages.t("tour_skip")
                                ToolTip.visible: ButtonTip.shown
                                ToolTip.text: AppMessages.t("tour_skip")
                                contentItem: AppIcon { name: "close"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                                background: Rectangle {
                                    radius: 18
                                    color: parent.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08) : "transparent"
                                }
                                onClicked: overlay.tourState.finishTour()
                            }
                        }
                    }

                    Label {
                        objectName: "tourDescription"
                        Layout.fillWidth: true
                        text: overlay.controller ? overlay.controller.description : ""
                        wrapMode: Text.Wrap
                        lineHeight: 1.5
                        font.pixelSize: 14
                        color: AppTheme.colors.onSurfaceVariant
                    }

                    TourLanguageSelector {
                        Layout.fillWidth: true
                        languageCode: ColorProvider.appLanguage
                        onChosen: code => ColorProvider.setAppLanguage(code)
                    }

                    // Only when the step points at something.
                    Rectangle {
                        objectName: "tourTapHint"
                        visible: overlay.hasCut
                        Layout.fillWidth: true
                        Layout.preferredHeight: hintRow.implicitHeight + 16
                        radius: 12
                        color: BibleGlass.withOpacity(overlay.accent, 0.08)
                        RowLayout {
                            id: hintRow
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                            spacing: 8
                            AppIcon { name: "touch_app"; size: 18; color: overlay.accent }
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("tour_tap_hint")
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }

                    Rectangle {
                        objectName: "tourProgress"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 6
                        radius: 3
                        color: BibleGlass.withOpacity(overlay.accent, 0.12)
                        readonly property real value: overlay.totalSteps > 0 ? overlay.stepNumber / overlay.totalSteps : 0
                        Rectangle {
                            width: parent.width * parent.value
                            height: parent.height
                            radius: 3
                            color: overlay.accent
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppButton {
                            id: backButton
                            objectName: "tourBack"
                            visible: overlay.stepNumber > 1
                            flat: true
                            text: AppMessages.t("tour_back")
                            contentItem: Row {
                                spacing: 6
                                AppIcon { name: "arrow_back"; size: 18; color: AppTheme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    text: backButton.text
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: AppTheme.colors.onSurfaceVariant
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            background: Rectangle {
                                implicitHeight: 40
                                radius: 20
                                color: backButton.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.06) : "transparent"
                            }
                            onClicked: overlay.controller.previous()
                        }
                        Item { Layout.fillWidth: true }
                        AppButton {
                            id: nextButton
                            objectName: "tourNext"
                            text: overlay.controller ? overlay.controller.nextLabel : ""
                            contentItem: Row {
                                spacing: 6
                                Text {
                                    text: nextButton.text
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    color: AppTheme.colors.onPrimary
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                AppIcon {
                                    name: overlay.isLast ? "check" : "arrow_forward"
                                    size: 18
                                    color: AppTheme.colors.onPrimary
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            background: Rectangle {
                                implicitHeight: 40
                                implicitWidth: 110
                                radius: 20
                                color: nextButton.down ? Qt.darker(overlay.accent, 1.1) : overlay.accent
                            }
                            leftPadding: 18
                            rightPadding: 18
                            onClicked: overlay.tourState.advance()
                        }
                    }
                }
            }
        }
    }
}
