import QtQuick
import Qt5Compat.GraphicalEffects
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "How to Use the App": the progress over the lessons' 23 steps, a search, category chips, the card
// that starts the live tour in a fresh reader, and the seven lesson cards whose steps the user checks
// off. The logic is TutorialPageState's; every lesson card exists (hidden when filtered out), so
// "Continue" can scroll to it.
Page {
    id: page
    objectName: "tutorialPage"

    property AppNavigator navigator: null
    readonly property alias pageState: tutorialState

    TutorialPageState { id: tutorialState }
    Component.onCompleted: tutorialState.loadProgress()

    background: Rectangle { color: AppTheme.scaffoldBackground }

    // The live tour: the whole stack becomes one bare reader that starts the tour.
    function startLiveTour() {
        if (page.navigator)
            page.navigator.replaceAll(Destinations.routeName(1), page.navigator.pages.routePage(1), { startTour: true }, 0)
    }
    function continueLearning() {
        const lessonId = tutorialState.continueLearning()
        if (lessonId === "")
            return
        searchField.text = ""
        scrollTarget = lessonId
        scrollTimer.restart()
    }
    // After the next frame, the page scrolls the lesson near the top (8 % down) over 450 ms. The goal
    // follows the card while a lesson above it closes.
    property string scrollTarget: ""
    property real scrollFrom: 0
    property real scrollProgress: 0
    function scrollGoal() {
        const card = cards.itemById(page.scrollTarget)
        if (!card)
            return flick.contentY
        const top = card.mapToItem(flick.contentItem, 0, 0).y - flick.height * 0.08
        return Math.max(0, Math.min(top, flick.contentHeight - flick.height))
    }
    onScrollProgressChanged: flick.contentY = scrollFrom + (scrollGoal() - scrollFrom) * scrollProgress
    Timer {
        id: scrollTimer
        interval: 16
        onTriggered: {
            if (!cards.itemById(page.scrollTarget))
                return
            scrollAnimation.stop()
            page.scrollFrom = flick.contentY
            scrollAnimation.restart()
        }
    }
    NumberAnimation {
        id: scrollAnimation
        target: page
        property: "scrollProgress"
        from: 0
        to: 1
        duration: 450
        easing.type: Easing.OutCubic
    }

    header: ToolBar {
        implicitHeight: 56
        background: Rectangle { color: AppTheme.components.appBar.background }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            spacing: 4
            AppIconButton {
                objectName: "tutorialBack"
                iconName: "chevron_left"
                iconSize: 26
                tint: AppTheme.components.appBar.foreground
                tip: AppMessages.t("tour_back")
                visible: page.navigator !== null && page.navigator.depth > 1
                onClicked: page.navigator.pop()
            }
            Label {
                objectName: "tutorialTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                text: AppMessages.t("how_to_use_app")
                elide: Text.ElideRight
                // The Amharic title is long: it shrinks to fit a narrow window before it is cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 14
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.components.appBar.foreground
            }
            AppIconButton {
                objectName: "guideResetButton"
                iconName: "restart_alt"
                iconSize: 24
                enabled: tutorialState.hasProgress
                opacity: enabled ? 1 : 0.4
                tint: AppTheme.components.appBar.foreground
                tip: AppMessages.t("guide_reset")
                onClicked: resetDialog.open()
            }
        }
    }

    BusyIndicator {
        objectName: "tutorialLoading"
        anchors.centerIn: parent
        visible: tutorialState.isLoading
        running: visible
    }

    Flickable {
        id: flick
        objectName: "tutorialList"
        anchors.fill: parent
        visible: !tutorialState.isLoading
        contentHeight: column.implicitHeight + 12 + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 12
            width: flick.width - 32
            spacing: 16

            // The progress card.
            Rectangle {
                objectName: "guideProgressHero"
                Layout.fillWidth: true
                implicitHeight: heroColumn.implicitHeight + 36
                radius: 16
                color: AppTheme.colors.primary
                ColumnLayout {
                    id: heroColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
                    spacing: 14
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("guide_hero_title")
                                wrapMode: Text.Wrap
                                font: AppTheme.text.titleLarge.fontWith(0, 800)
                                color: AppTheme.colors.onPrimary
                            }
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("guide_hero_desc")
                                wrapMode: Text.Wrap
                                font: AppTheme.text.bodyMedium.font
                                color: BibleGlass.withOpacity(AppTheme.colors.onPrimary, 0.85)
                            }
                        }
                        Item {
                            Layout.preferredWidth: 68
                            Layout.preferredHeight: 68
                            Canvas {
                                id: ring
                                anchors.fill: parent
                                property real value: tutorialState.progress
                                property color track: BibleGlass.withOpacity(AppTheme.colors.onPrimary, 0.25)
                                property color fill: AppTheme.colors.onPrimary
                                onValueChanged: requestPaint()
                                onTrackChanged: requestPaint()
                                onPaint: {
                                    const ctx = getContext("2d")
                                    ctx.reset()
                                    ctx.lineWidth = 7
                                    ctx.lineCap = "round"
                                    const r = width / 2 - 4
                                    ctx.strokeStyle = track
                                    ctx.beginPath()
                                    ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                                    ctx.stroke()
                                    if (value > 0) {
                                        ctx.strokeStyle = fill
                                        ctx.beginPath()
                                        ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * value)
                                        ctx.stroke()
                                    }
                                }
                            }
                            Label {
                                objectName: "guidePercent"
                                anchors.centerIn: parent
                                text: tutorialState.percentText
                                font: AppTheme.text.titleSmall.fontWith(0, 800)
                                color: AppTheme.colors.onPrimary
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppIcon {
                            name: tutorialState.allDone ? "military_tech" : "checklist"
                            size: 20
                            color: AppTheme.colors.onPrimary
                        }
                        Label {
                            objectName: "guideProgressText"
                            Layout.fillWidth: true
                            text: tutorialState.allDone ? AppMessages.t("guide_all_done") : tutorialState.progressText
                            wrapMode: Text.Wrap
                            font: AppTheme.text.bodyMedium.fontWith(0, 600)
                            color: AppTheme.colors.onPrimary
                        }
                        AppButton {
                            id: continueButton
                            objectName: "guideContinue"
                            visible: !tutorialState.allDone
                            text: AppMessages.t("guide_continue")
                            onClicked: page.continueLearning()
                            contentItem: Row {
                                spacing: 4
                                AppIcon { name: "arrow_downward"; size: 16; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    text: continueButton.text
                                    font: AppTheme.text.labelLarge.font
                                    color: AppTheme.colors.primary
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            background: Rectangle {
                                implicitHeight: 36
                                radius: 18
                                color: continueButton.down ? Qt.darker(AppTheme.colors.primaryContainer, 1.1) : AppTheme.colors.primaryContainer
                            }
                        }
                    }
                }
            }

            // The search field.
            TextField {
                id: searchField
                objectName: "guideSearchField"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                leftPadding: 42
                rightPadding: 42
                placeholderText: AppMessages.t("guide_search_hint")
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                color: AppTheme.colors.onSurface
                font: AppTheme.text.bodyLarge.font
                onTextChanged: tutorialState.query = text
                background: Rectangle {
                    radius: 16
                    color: AppTheme.colors.surfaceContainerHigh
                    border.width: searchField.activeFocus ? 1.5 : 0
                    border.color: AppTheme.colors.primary
                }
                AppIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 20
                    color: AppTheme.colors.onSurfaceVariant
                }
                AppIconButton {
                    objectName: "guideClearSearch"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tutorialState.query !== ""
                    iconName: "close"
                    iconSize: 20
                    tint: AppTheme.colors.onSurfaceVariant
                    tip: AppMessages.t("guide_clear_search")
                    onClicked: searchField.text = ""
                }
            }

            // The category chips.
            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: 42
                contentWidth: chips.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: chips
                    spacing: 8
                    Repeater {
                        model: tutorialState.categories
                        delegate: AbstractButton {
                            id: chip
                            required property string categoryId
                            required property string label
                            required property string categoryIcon
                            required property bool selected
                            objectName: "guideChip_" + categoryId
                            height: 42
                            leftPadding: 14
                            rightPadding: 14
                            onClicked: tutorialState.selectedCategory = categoryId
                            contentItem: Row {
                                spacing: 6
                                AppIcon {
                                    name: chip.categoryIcon
                                    size: 18
                                    color: chip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Text {
                                    text: chip.label
                                    font: AppTheme.text.labelLarge.font
                                    color: chip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            background: Rectangle {
                                radius: 21
                                color: chip.selected ? AppTheme.colors.secondaryContainer : AppTheme.colors.surface
                                border.width: 1
                                border.color: chip.selected ? "transparent" : AppTheme.colors.outlineVariant
                            }
                        }
                    }
                }
            }

            // The live tour.
            AbstractButton {
                id: liveTour
                objectName: "guideLiveTour"
                Layout.fillWidth: true
                implicitHeight: liveRow.implicitHeight + 32
                onClicked: page.startLiveTour()
                background: Rectangle {
                    radius: 20
                    color: BibleGlass.withOpacity(AppTheme.colors.primaryContainer, 0.55)
                    opacity: liveTour.down ? 0.8 : 1
                }
                contentItem: Item {
                    RowLayout {
                        id: liveRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                        spacing: 14
                        Rectangle {
                            id: playButton
                            objectName: "guideLiveTourPlay"
                            Layout.preferredWidth: 52
                            Layout.preferredHeight: 52
                            radius: 26
                            color: AppTheme.colors.primary
                            AppIcon { anchors.centerIn: parent; name: "play_arrow"; size: 28; color: AppTheme.colors.onPrimary }
                            // The shimmer: a light band across the button every 2.7 s, masked to the round
                            // button (clipping alone would let it show in the corners of its square).
                            Item {
                                anchors.fill: parent
                                layer.enabled: true
                                layer.effect: OpacityMask {
                                    maskSource: Rectangle { width: playButton.width; height: playButton.height; radius: playButton.radius }
                                }
                                Rectangle {
                                    width: 18
                                    height: parent.height * 1.6
                                    y: -parent.height * 0.3
                                    rotation: 20
                                    color: Qt.rgba(1, 1, 1, 0.28)
                                    SequentialAnimation on x {
                                        loops: Animation.Infinite
                                        NumberAnimation { from: -30; to: 70; duration: 900 }
                                        PauseAnimation { duration: 1800 }
                                    }
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("guide_live_tour_title")
                                wrapMode: Text.Wrap
                                font: AppTheme.text.titleMedium.fontWith(0, 700)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("guide_live_tour_desc")
                                wrapMode: Text.Wrap
                                font: AppTheme.text.bodyMedium.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                        AppIcon { name: "arrow_forward"; size: 22; color: AppTheme.colors.primary }
                    }
                }
            }

            // The heading and the number of lessons shown.
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("guide_explore_title")
                    font: AppTheme.text.titleMedium.fontWith(0, 800)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "guideTopicCount"
                    text: tutorialState.topicCountText
                    font: AppTheme.text.labelLarge.font
                    color: AppTheme.colors.onSurfaceVariant
                }
            }

            Column {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    id: cards
                    model: tutorialState.lessons
                    function itemById(lessonId) {
                        for (let i = 0; i < count; ++i) {
                            const card = itemAt(i)
                            if (card && card.lessonId === lessonId)
                                return card
                        }
                        return null
                    }
                    delegate: GuideCard {
                        width: parent ? parent.width : 0
                        pageState: tutorialState
                    }
                }
            }

            // No lesson passes the filter.
            ColumnLayout {
                objectName: "guideEmptySearch"
                visible: tutorialState.visibleCount === 0
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 8
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "search_off"; size: 48; color: AppTheme.colors.onSurfaceVariant }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: AppMessages.t("guide_no_results")
                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                    color: AppTheme.colors.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: AppMessages.t("guide_no_results_desc")
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onSurfaceVariant
                }
                AppButton {
                    id: showAll
                    objectName: "guideShowAll"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: AppMessages.t("guide_show_all")
                    onClicked: {
                        searchField.text = ""
                        tutorialState.showAllGuides()
                    }
                    contentItem: Row {
                        spacing: 6
                        AppIcon { name: "refresh"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: showAll.text
                            font: AppTheme.text.labelLarge.font
                            color: AppTheme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: AppMessages.t("guide_footer")
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }

    Dialog {
        id: resetDialog
        objectName: "guideResetDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        focus: true
        background: Rectangle { radius: 24; color: AppTheme.colors.surfaceContainerHigh }
        header: ColumnLayout {
            spacing: 12
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                name: "restart_alt"
                size: 28
                color: AppTheme.colors.primary
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: AppMessages.t("guide_reset_title")
                font: AppTheme.text.titleLarge.font
                color: AppTheme.colors.onSurface
            }
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: AppMessages.t("guide_reset_desc")
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppDialogButton {
                objectName: "guideResetCancel"
                Layout.bottomMargin: 16
                text: AppMessages.t("guide_cancel")
                onClicked: resetDialog.reject()
            }
            AppDialogButton {
                objectName: "guideResetConfirm"
                Layout.bottomMargin: 16
                Layout.rightMargin: 16
                filled: true
                text: AppMessages.t("guide_reset")
                onClicked: resetDialog.accept()
            }
        }
        onAccepted: tutorialState.resetProgress()
    }
}
