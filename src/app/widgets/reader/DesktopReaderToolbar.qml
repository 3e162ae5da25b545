import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reader's toolbar on the desktop layout: the passage and version pickers, and buttons for
// search, parallel reading, history, reading settings and the study tools panel. From 800 pixels of
// width on everything stands in one row; narrower, the buttons go under the pickers. It keeps no
// state: every button calls back into the reader page.
Item {
    id: toolbar
    objectName: glass ? "desktop-reader-toolbar-glass" : "desktop-reader-toolbar"
    // The toolbar stands in place of the app bar: the tour finds the same controls on it.
    TourKeys.key: "appBar"

    property MainProvider mainProvider
    property Item blurSource: null

    signal booksRequested()
    signal versionRequested()
    signal searchRequested()
    signal splitViewRequested()
    signal historyRequested()
    signal settingsRequested()
    signal studyToolsRequested()

    readonly property bool glass: ColorProvider !== null && ColorProvider.glassUiEnabled
    readonly property bool oneRow: width >= 800
    readonly property ReaderChromeState chrome: ReaderChromeState {
        mainProvider: toolbar.mainProvider
        fontProvider: FontProvider
    }

    implicitHeight: layout.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        visible: !toolbar.glass
        color: AppTheme.colors.surface
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.45)
        }
    }
    GlassBackdropBlur {
        anchors.fill: parent
        visible: toolbar.glass
        source: toolbar.glass ? toolbar.blurSource : null
        sigma: 6
        radius: 36
    }
    GlassSurface {
        anchors.fill: parent
        visible: toolbar.glass
        radius: 36
        fillColor: "transparent"
        gradient: BibleGlass.navigationGradient
        borderColor: BibleGlass.stroke
        borderWidth: 1
    }

    component Picker: AbstractButton {
        id: picker
        property string iconName
        // Each keeps its whole label while there is room, and both give way alike when there is not.
        Layout.fillWidth: true
        Layout.preferredWidth: implicitWidth
        implicitHeight: 40
        leftPadding: 14
        rightPadding: 10
        hoverEnabled: true
        contentItem: RowLayout {
            spacing: 8
            AppIcon { name: picker.iconName; size: 18; color: AppTheme.colors.primary }
            Text {
                Layout.fillWidth: true
                text: picker.text
                elide: Text.ElideRight
                maximumLineCount: 1
                font: toolbar.font
                color: AppTheme.colors.onSurface
            }
            AppIcon { name: "arrow_drop_down"; size: 20; color: AppTheme.colors.onSurfaceVariant }
        }
        background: Rectangle {
            radius: height / 2
            color: toolbar.glass ? BibleGlass.control : (picker.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.06) : "transparent")
            border.width: 1
            border.color: toolbar.glass ? BibleGlass.stroke : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.6)
        }
    }

    component IconButton: ToolButton {
        id: iconButton
        property string iconName
        property string tip
        Accessible.name: tip
        ToolTip.visible: ButtonTip.shown
        ToolTip.text: tip
        ToolTip.delay: 450
        contentItem: AppIcon { name: iconButton.iconName; size: 21; color: AppTheme.colors.onSurfaceVariant }
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: iconButton.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08) : "transparent"
        }
    }

    readonly property font font: AppTheme.text.bodyMedium.font

    GridLayout {
        id: layout
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        columns: toolbar.oneRow ? 2 : 1
        columnSpacing: 16
        rowSpacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            DesktopNavigationToggle { sidebar: true; Layout.rightMargin: visible ? 8 : 0 }
            Picker {
                objectName: "desktop-book-picker"
                TourKeys.key: "bookChapterPill"
                iconName: "auto_stories"
                text: toolbar.chrome.passageLabel
                onClicked: toolbar.booksRequested()
            }
            Item { width: 12 }
            Picker {
                objectName: "desktop-version-picker"
                TourKeys.key: "versionChip"
                iconName: "translate"
                text: toolbar.chrome.desktopVersionLabel
                onClicked: toolbar.versionRequested()
            }
        }

        Flow {
            id: buttons
            // In one row, the buttons' own widths side by side: a Flow's implicit width follows the
            // width it was last given, so a narrow moment (the window restored narrower at a start)
            // would keep them wrapped in rows.
            readonly property real rowWidth: {
                let width = -spacing
                for (let i = 0; i < children.length; ++i)
                    if (children[i].visible)
                        width += children[i].implicitWidth + spacing
                return Math.max(0, width)
            }
            Layout.fillWidth: !toolbar.oneRow
            Layout.preferredWidth: toolbar.oneRow ? rowWidth : -1
            spacing: 8
            IconButton { objectName: "desktopSearchButton"; TourKeys.key: "searchButton"; iconName: "search"; tip: AppMessages.t("sidebar_search"); onClicked: toolbar.searchRequested() }
            IconButton { objectName: "desktopSplitButton"; TourKeys.key: "splitViewButton"; iconName: "view_column"; tip: AppMessages.t("desktop_toolbar_parallel"); onClicked: toolbar.splitViewRequested() }
            IconButton { objectName: "desktopHistoryButton"; TourKeys.key: "historyButton"; iconName: "history"; tip: AppMessages.t("desktop_toolbar_history"); onClicked: toolbar.historyRequested() }
            IconButton { objectName: "desktopSettingsButton"; iconName: "tune"; tip: AppMessages.t("sidebar_reading_settings"); onClicked: toolbar.settingsRequested() }
            ToolButton {
                id: studyButton
                objectName: "desktopStudyToolsButton"
                onClicked: toolbar.studyToolsRequested()
                contentItem: Row {
                    spacing: 6
                    AppIcon { name: "chrome_reader_mode"; size: 20; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: AppMessages.t("desktop_toolbar_study_tools"); font: AppTheme.text.labelLarge.font; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: studyButton.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.08) : "transparent"
                }
            }
        }
    }
}
