import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The verse of the day, which is also the verse-card studio: today's verse (or the verse the caller
// passes in `text` and `reference`) on a designed card that can be restyled ("Customize"), shared as
// an image, saved as a PNG file, or in picker mode handed back to the caller (`cardChosen`, after
// which the page closes). The standalone page adds a greeting with the date, a countdown to the next
// verse, the reading streak and the bottom navigation; `compact` shows only the card and its actions.
Item {
    id: page
    objectName: "verseOfTheDayPage"

    // Absent (undefined) on the standalone page.
    property var text
    property var reference
    property var initialPresetIndex
    property var defaultPresetIndex
    property bool compact: false
    property bool pickerMode: false
    property AppNavigator navigator: null
    property RouteHost route: null

    // Picker mode: the card's PNG bytes (an ArrayBuffer), just before the page closes.
    signal cardChosen(var png)

    readonly property alias pageState: studio
    readonly property alias card: posterCard
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar
    readonly property bool standalone: !studio.isCustomVerse
    readonly property color onPage: AppTheme.colors.onSurface

    VerseOfTheDayPageState {
        id: studio
        provider: MainProvider
        text: page.text
        reference: page.reference
        initialPresetIndex: page.initialPresetIndex
        defaultPresetIndex: page.defaultPresetIndex
        compact: page.compact
        pickerMode: page.pickerMode
        themePrimary: AppTheme.colors.primary
        cardFont: FontProvider.fontStyle.font
        captureCard: posterCard
        onCardChosen: png => {
            page.cardChosen(png)
            if (page.navigator)
                page.navigator.pop()
        }
    }

    function openCustomizeSheet() {
        customizeSheet.open()
    }
    function openStreakStats() {
        if (page.navigator)
            page.navigator.pushPage(streakStatsPage, { embedded: false })
    }
    function toggleEditing() {
        const shown = studio.toggleEditing(editor.text)
        editor.text = shown
        if (studio.isEditing)
            editor.forceActiveFocus()
        else
            editor.focus = false
    }

    Component { id: streakStatsPage; StreakStatsPage {} }

    // The staggered entrance of the sections: section i comes in over [min(0.12 i, 0.6), +0.4].
    property real intro: page.compact ? 1 : 0
    NumberAnimation {
        id: introAnimation
        target: page
        property: "intro"
        from: 0
        to: 1
        duration: 900
    }
    function entrance(i) {
        const begin = Math.min(0.12 * i, 0.6)
        const end = Math.min(begin + 0.4, 1.0)
        const t = Math.max(0, Math.min(1, (page.intro - begin) / (end - begin)))
        return 1 - Math.pow(1 - t, 3)
    }
    property bool wasLoading: true
    Connections {
        target: studio
        function onChanged() {
            if (page.wasLoading && !studio.isLoading && !page.compact)
                introAnimation.restart()
            page.wasLoading = studio.isLoading
        }
    }
    Component.onCompleted: {
        if (!studio.isLoading && !page.compact)
            introAnimation.start()
        page.wasLoading = studio.isLoading
    }

    // The pulse of the loading placeholder.
    property real pulse: 0
    SequentialAnimation on pulse {
        running: studio.isLoading && !page.compact && page.standalone
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1100 }
        NumberAnimation { from: 1; to: 0; duration: 1100 }
    }

    Rectangle {
        anchors.fill: parent
        visible: !page.compact
        color: AppTheme.scaffoldBackground
    }
    Rectangle {
        anchors.fill: parent
        visible: !page.compact
        gradient: Gradient {
            GradientStop { position: 0; color: BibleGlass.withOpacity(AppTheme.colors.primary, AppTheme.isDark ? 0.16 : 0.08) }
            GradientStop { position: 0.45; color: AppTheme.scaffoldBackground }
        }
    }

    // The verse card, placed over its slot in the layout (it paints shadows beyond its poster).
    VerseCardView {
        id: posterCard
        objectName: "verseCard"
        parent: page.compact ? compactSlot : cardSlot
        pageState: studio
        availableWidth: parent ? parent.width : 0
        visible: !studio.isLoading && !studio.hasError
        x: parent ? (parent.width - width) / 2 : 0
        y: -posterRect.y
        width: implicitWidth
        height: implicitHeight
        hideVerse: studio.isEditing

        TextArea {
            id: editor
            objectName: "verseEditor"
            visible: studio.isEditing
            x: posterCard.verseArea.x
            y: posterCard.verseArea.y
            width: posterCard.verseArea.width
            height: posterCard.verseArea.height
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            horizontalAlignment: studio.alignLeft ? Text.AlignLeft : Text.AlignHCenter
            font.family: FontProvider.fontStyle.font.family
            font.pixelSize: Math.max(1, Math.round(posterCard.verseFontSize))
            font.weight: studio.embossedText ? 700 : 500
            color: studio.textColor
            placeholderText: AppMessages.t("studio_editor_hint")
            placeholderTextColor: studio.accentColor
            background: null
            // Only deletions survive; the caret stays where the refused typing began.
            onTextChanged: {
                const kept = studio.editorTextChanged(text)
                if (kept !== text) {
                    const caret = cursorPosition - (text.length - kept.length)
                    text = kept
                    cursorPosition = Math.max(0, Math.min(caret, kept.length))
                }
            }
        }
    }

    Component {
        id: skeleton
        Item {
            readonly property real cardWidth: Math.max(280, Math.min(500, width - 40))
            implicitHeight: cardWidth / studio.cardRatio
            Rectangle {
                objectName: "loadingSkeleton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.cardWidth
                height: parent.implicitHeight
                radius: 28
                color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08)
                opacity: 0.5 + 0.5 * page.pulse
                Column {
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: [0.7, 0.8, 0.55]
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: parent.width * modelData
                            height: 14
                            radius: 7
                            color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.12)
                        }
                    }
                    Item { width: 1; height: 16 }
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 110
                        height: 26
                        radius: 13
                        color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.12)
                    }
                }
            }
        }
    }

    Component {
        id: errorCard
        Rectangle {
            objectName: "verseErrorCard"
            implicitHeight: errorColumn.implicitHeight + 40
            radius: 20
            color: AppTheme.colors.errorContainer
            ColumnLayout {
                id: errorColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
                spacing: 10
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "cloud_off"; size: 36; color: AppTheme.colors.onErrorContainer }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: AppMessages.t("studio_load_error_title")
                    font: AppTheme.text.titleMedium.fontWith(0, 700)
                    color: AppTheme.colors.onErrorContainer
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: AppMessages.t("studio_load_error_message")
                    font: AppTheme.text.bodyMedium.font
                    color: AppTheme.colors.onErrorContainer
                }
                StudioButton {
                    objectName: "verseTryAgain"
                    kind: "filled"
                    iconName: "refresh"
                    Layout.alignment: Qt.AlignHCenter
                    text: AppMessages.t("studio_try_again")
                    onClicked: studio.loadVerseOfTheDay()
                }
            }
        }
    }

    // Download, share (or "Use this card") and customise.
    Component {
        id: quickActions
        Row {
            spacing: 16
            CardActionButton {
                objectName: "quickDownload"
                iconName: "download"
                tip: AppMessages.t("studio_download")
                onClicked: studio.downloadVerseAsImage()
            }
            CardActionButton {
                objectName: "quickShare"
                iconName: "share"
                filled: true
                tip: AppMessages.t(studio.pickerMode ? "studio_use_this_card" : "studio_share_image")
                onClicked: studio.shareVerseAsImage()
            }
            CardActionButton {
                objectName: "quickCustomize"
                iconName: "palette"
                tip: AppMessages.t("studio_customize")
                onClicked: page.openCustomizeSheet()
            }
        }
    }

    // Compact: the card (or its placeholder or the error card) and its actions only.
    implicitHeight: page.compact ? compactColumn.implicitHeight : 0
    Column {
        id: compactColumn
        visible: page.compact
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 16
        Item {
            id: compactSlot
            width: parent.width
            height: studio.isLoading || studio.hasError ? compactStateLoader.implicitHeight : posterCard.posterRect.height
            Loader {
                id: compactStateLoader
                width: parent.width
                active: page.compact && (studio.isLoading || studio.hasError)
                sourceComponent: studio.isLoading ? skeleton : errorCard
            }
        }
        Loader {
            active: page.compact && !studio.isLoading && !studio.hasError
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: quickActions
        }
    }

    DestinationScaffold {
        id: frame
        visible: !page.compact
        reportsNavigation: !page.compact
        anchors.fill: parent
        // Today on the standalone page; opened on a verse, the sidebar keeps to the Bible.
        selectedIndex: page.standalone ? 0 : -1
        navigator: page.navigator
        backgroundColor: "transparent"
        extendBody: page.floating || page.glass
        bottomNavigationBar: page.standalone && !page.compact ? bottomBar : null
        appBar: ToolBar {
            implicitHeight: 56
            background: null
            AppIconButton {
                objectName: "verseCardBack"
                visible: !page.standalone
                anchors.verticalCenter: parent.verticalCenter
                x: 4
                iconName: "chevron_left"
                iconSize: 26
                tint: page.onPage
                tip: AppMessages.t("common_back")
                onClicked: if (page.navigator) page.navigator.pop()
            }
            Label {
                objectName: "verseCardTitle"
                anchors.centerIn: parent
                text: AppMessages.t(page.standalone ? "studio_title_daily" : "studio_title_custom")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: page.onPage
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 8
                AppIconButton {
                    objectName: "verseCardEdit"
                    visible: !page.standalone
                    iconName: studio.isEditing ? "check" : "edit"
                    tint: page.onPage
                    tip: AppMessages.t(studio.isEditing ? "studio_save_changes" : "studio_edit_verse")
                    onClicked: page.toggleEditing()
                }
                AppIconButton {
                    objectName: "verseCardCustomize"
                    iconName: "palette"
                    tint: page.onPage
                    tip: AppMessages.t("studio_customize")
                    onClicked: page.openCustomizeSheet()
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "verseOfTheDayScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: content.height + 16 + (frame.extendBody && frame.barShown
                                                  ? Destinations.bottomExtent(Destinations.textScale, true, 0) + 90 : 0)
            boundsBehavior: Flickable.DragOverBounds
            clip: true
            onDragEnded: if (contentY < -70) studio.refresh()

            ResponsiveCenter {
                width: scroller.width
                height: content.height
                maxWidth: 820
                breakpoint: 900

                ColumnLayout {
                    id: content
                    width: parent.width
                    spacing: 0

                    Item { implicitHeight: 8 }

                    // The greeting: date line, greeting, motto and the streak pill.
                    RowLayout {
                        visible: page.standalone
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 20
                        opacity: page.entrance(0)
                        transform: Translate { y: (1 - page.entrance(0)) * 0.06 * height }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            RowLayout {
                                spacing: 6
                                AppIcon { name: studio.greetingIcon; size: 16; color: AppTheme.legibleAccent("#D4A843", AppTheme.scaffoldBackground, 3) }
                                Label {
                                    objectName: "verseDateLine"
                                    text: studio.dateLine
                                    font.family: FontProvider.fontStyle.font.family
                                    font.pixelSize: 13
                                    color: BibleGlass.withOpacity(page.onPage, 0.7)
                                }
                            }
                            Label {
                                objectName: "verseGreeting"
                                text: AppMessages.t(studio.greetingKey)
                                font: AppTheme.text.headlineSmall.fontWith(0, 800)
                                color: page.onPage
                            }
                            Label {
                                Layout.fillWidth: true
                                wrapMode: Text.Wrap
                                text: AppMessages.t("studio_motto")
                                font: AppTheme.text.bodyMedium.font
                                color: BibleGlass.withOpacity(page.onPage, 0.7)
                            }
                        }
                        AbstractButton {
                            objectName: "verseStreakPill"
                            visible: studio.currentStreak > 0
                            implicitWidth: pillRow.implicitWidth + 24
                            implicitHeight: 34
                            onClicked: page.openStreakStats()
                            background: Rectangle { radius: height / 2; color: AppTheme.colors.primary }
                            contentItem: Row {
                                id: pillRow
                                spacing: 4
                                leftPadding: 12
                                AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "local_fire_department"; size: 16; color: AppTheme.colors.onPrimary }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: AppMessages.t(studio.currentStreak === 1 ? "studio_streak_day" : "studio_streak_days",
                                                        { count: studio.currentStreak })
                                    font: AppTheme.text.labelLarge.fontWith(0, 700)
                                    color: AppTheme.colors.onPrimary
                                }
                            }
                        }
                    }

                    Item { implicitHeight: 20 }

                    // The card (or its placeholder, or the error card).
                    Item {
                        id: cardSlot
                        Layout.fillWidth: true
                        Layout.leftMargin: studio.hasError ? 20 : 0
                        Layout.rightMargin: studio.hasError ? 20 : 0
                        implicitHeight: studio.isLoading || studio.hasError ? stateLoader.implicitHeight
                                                                            : posterCard.posterRect.height
                        opacity: page.entrance(1)
                        transform: Translate { y: (1 - page.entrance(1)) * 0.06 * height }
                        Loader {
                            id: stateLoader
                            width: parent.width
                            active: studio.isLoading || studio.hasError
                            sourceComponent: studio.isLoading ? skeleton : errorCard
                        }
                    }

                    Item { implicitHeight: 14; visible: countdown.visible }
                    Rectangle {
                        id: countdown
                        objectName: "verseCountdown"
                        visible: page.standalone && !studio.isLoading && !studio.hasError
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: countdownRow.implicitWidth + 28
                        implicitHeight: 32
                        radius: 16
                        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                        opacity: page.entrance(2)
                        transform: Translate { y: (1 - page.entrance(2)) * 0.06 * height }
                        Row {
                            id: countdownRow
                            anchors.centerIn: parent
                            spacing: 6
                            AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "access_time"; size: 16; color: AppTheme.colors.primary }
                            Label {
                                objectName: "verseCountdownLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                text: studio.countdownLabel
                                font: AppTheme.text.labelLarge.fontWith(0, 600)
                                color: AppTheme.colors.primary
                            }
                        }
                    }

                    Item { implicitHeight: 20; visible: actionsLoader.visible }
                    Loader {
                        id: actionsLoader
                        visible: !studio.isLoading && !studio.hasError
                        Layout.alignment: Qt.AlignHCenter
                        sourceComponent: quickActions
                        opacity: page.entrance(2)
                        transform: Translate { y: (1 - page.entrance(2)) * 0.06 * height }
                    }
                    Item { implicitHeight: 28; visible: actionsLoader.visible }

                    // The reading streak.
                    RowLayout {
                        visible: page.standalone
                        Layout.fillWidth: true
                        Layout.leftMargin: 20
                        Layout.rightMargin: 12
                        opacity: page.entrance(3)
                        transform: Translate { y: (1 - page.entrance(3)) * 0.06 * height }
                        Label {
                            Layout.fillWidth: true
                            text: AppMessages.t("studio_reading_streak")
                            font: AppTheme.text.titleMedium.fontWith(0, 700)
                            color: page.onPage
                        }
                        StudioButton {
                            objectName: "verseViewStats"
                            kind: "text"
                            text: AppMessages.t("studio_view_stats") + " ›"
                            onClicked: page.openStreakStats()
                        }
                    }

                    Item { implicitHeight: 12 }
                    StudioButton {
                        objectName: "verseCustomizeCard"
                        kind: "text"
                        iconName: "palette"
                        Layout.alignment: Qt.AlignHCenter
                        text: AppMessages.t("studio_customize_card")
                        opacity: page.entrance(4)
                        transform: Translate { y: (1 - page.entrance(4)) * 0.06 * height }
                        onClicked: page.openCustomizeSheet()
                    }
                    Item { implicitHeight: 16 }
                }
            }
        }
    }

    CustomBottomNavigationBar {
        id: bottomBar
        visible: page.standalone && !page.compact
        selectedIndex: 0
        floating: page.floating
        navigator: page.navigator
        route: page.route
    }

    VerseCardSheet {
        id: customizeSheet
        pageState: studio
    }

    // The capture's spinner; neither a tap outside nor Escape closes it.
    Popup {
        objectName: "captureProgress"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: studio.showCaptureProgress
        background: Rectangle { radius: 16; color: AppTheme.colors.surface }
        contentItem: BusyIndicator { running: true }
    }
}
