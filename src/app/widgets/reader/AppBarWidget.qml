import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The reader's top bar outside the desktop layout: the book-and-chapter pill and the version pill;
// while `expanded`, a second row with search, the split-view toggle, history and the page's own
// buttons (`actions`). Its texts follow the version's language. It keeps no state: every button
// calls back into the reader page.
Item {
    id: bar
    objectName: "reader-top-controls"

    property MainProvider mainProvider
    property bool expanded: true
    property real topInset: 0
    // What the glass blurs (none: no blur).
    property Item blurSource: null
    // Extra buttons at the end of the second row.
    default property list<Item> actions

    signal booksRequested()
    signal versionRequested()
    signal splitViewRequested()
    signal historyRequested()
    signal searchRequested()

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property string readingFont: FontProvider.fontFamily !== "" ? FontProvider.fontFamily : "Abyssinica"
    readonly property ReaderChromeState chrome: ReaderChromeState {
        mainProvider: bar.mainProvider
        fontProvider: FontProvider
    }

    implicitHeight: (expanded ? 77 : 53) + topInset

    Rectangle {
        anchors.fill: parent
        color: bar.glass ? BibleGlass.panel : BibleGlass.solidNavigation
    }
    GlassBackdropBlur {
        anchors.fill: parent
        visible: bar.glass
        source: bar.glass ? bar.blurSource : null
        sigma: 6
        z: -1
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
    }

    component Pill: AbstractButton {
        id: pill
        property bool circle: false
        hoverEnabled: true
        background: Rectangle {
            radius: pill.circle ? width / 2 : 36
            color: bar.glass ? BibleGlass.control : AppTheme.colors.surfaceContainerHigh
            border.width: 1
            border.color: bar.glass ? BibleGlass.stroke : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
            opacity: pill.down ? 0.8 : 1
        }
    }

    ResponsiveCenter {
        anchors.fill: parent
        anchors.topMargin: bar.topInset
        maxWidth: 980
        breakpoint: 900

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: bar.expanded ? 3 : 7
            anchors.bottomMargin: bar.expanded ? 3 : 9
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 35
                spacing: 8

                Pill {
                    objectName: "bookChapterPill"
                    TourKeys.key: "bookChapterPill"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 11
                    Layout.fillHeight: true
                    onClicked: bar.booksRequested()
                    contentItem: RowLayout {
                        spacing: 6
                        AppIcon { Layout.leftMargin: 10; name: "auto_stories"; size: 16; color: AppTheme.colors.primary }
                        Text {
                            objectName: "bookChapterText"
                            Layout.fillWidth: true
                            text: bar.chrome.bookPillText
                            font.family: bar.readingFont
                            font.pointSize: 14.5 * 0.75 // 14.5 pixels at 96 dpi
                            font.weight: Font.ExtraBold
                            color: AppTheme.colors.primary
                            fontSizeMode: Text.Fit
                            minimumPixelSize: 9
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        AppIcon { Layout.rightMargin: 6; name: "arrow_drop_down"; size: 20; color: AppTheme.colors.primary }
                    }
                }

                Pill {
                    objectName: "versionPill"
                    TourKeys.key: "versionChip"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    Layout.fillHeight: true
                    onClicked: bar.versionRequested()
                    contentItem: RowLayout {
                        spacing: 6
                        AppIcon { Layout.leftMargin: 10; name: "translate"; size: 16; color: AppTheme.colors.primary }
                        Text {
                            objectName: "versionPillText"
                            Layout.fillWidth: true
                            text: bar.chrome.versionName
                            font.family: bar.readingFont
                            font.pointSize: 11.5 * 0.75 // 11.5 pixels at 96 dpi
                            font.weight: Font.ExtraBold
                            color: AppTheme.colors.primary
                            fontSizeMode: Text.Fit
                            minimumPixelSize: 8
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        AppIcon { Layout.rightMargin: 6; name: "arrow_drop_down"; size: 20; color: AppTheme.colors.primary }
                    }
                }
            }

            RowLayout {
                objectName: "readerSecondRow"
                visible: bar.expanded
                Layout.fillWidth: true
                Layout.preferredHeight: 31
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 5
                    Layout.fillHeight: true
                    Pill {
                        objectName: "searchPill"
                        TourKeys.key: "searchButton"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 30
                        onClicked: bar.searchRequested()
                        contentItem: RowLayout {
                            spacing: 6
                            AppIcon { Layout.leftMargin: 12; name: "search"; size: 17; color: AppTheme.colors.primary }
                            Text {
                                objectName: "searchPillText"
                                Layout.fillWidth: true
                                text: bar.chrome.searchLabel
                                font.pointSize: 12.5 * 0.75 // 12.5 pixels at 96 dpi
                                font.weight: Font.DemiBold
                                color: AppTheme.colors.onSurfaceVariant
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
                Item { Layout.fillWidth: true; Layout.preferredWidth: 2 }

                component CircleButton: Item {
                    id: slot
                    property string iconName
                    property real iconSize: 19
                    property string tip
                    property string tourKey
                    signal pressed()
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    Pill {
                        circle: true
                        TourKeys.key: slot.tourKey
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        ToolTip.visible: ButtonTip.shown
                        ToolTip.text: slot.tip
                        Accessible.name: slot.tip
                        onClicked: slot.pressed()
                        contentItem: AppIcon { name: slot.iconName; size: slot.iconSize; color: AppTheme.colors.primary }
                    }
                }

                CircleButton {
                    objectName: "splitViewButton"
                    tourKey: "splitViewButton"
                    iconName: bar.chrome.splitView ? "view_agenda" : "view_column"
                    iconSize: bar.glass ? 17 : 19
                    tip: bar.chrome.splitViewTooltip
                    onPressed: bar.splitViewRequested()
                }
                CircleButton {
                    objectName: "historyButton"
                    tourKey: "historyButton"
                    iconName: "history"
                    iconSize: bar.glass ? 18 : 20
                    tip: bar.chrome.historyTooltip
                    onPressed: bar.historyRequested()
                }
                // The page's own buttons, one circle each, in a box of the row that is there from the
                // start: a layout does not always take an item that a repeater adds to it later (a bar
                // made at zero width, behind the splash, left the button at the row's corner).
                Item {
                    id: actionsBox
                    objectName: "readerBarActions"
                    visible: bar.actions.length > 0
                    Layout.fillWidth: true
                    Layout.preferredWidth: bar.actions.length
                    Layout.fillHeight: true
                    Repeater {
                        model: bar.actions.length
                        Item {
                            id: actionSlot
                            required property int index
                            x: index * width
                            width: actionsBox.width / bar.actions.length
                            height: actionsBox.height
                            Rectangle {
                                anchors.centerIn: parent
                                width: 30
                                height: 30
                                radius: 15
                                color: bar.glass ? BibleGlass.control : AppTheme.colors.surfaceContainerHigh
                                border.width: 1
                                border.color: bar.glass ? BibleGlass.stroke : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
                            }
                            // Placed whenever the button is there: a bar made while its page is still
                            // being made (behind the splash) may receive its buttons after this slot.
                            readonly property Item action: index < bar.actions.length ? bar.actions[index] : null
                            onActionChanged: placeAction()
                            Component.onCompleted: placeAction()
                            function placeAction() {
                                if (!action || action.parent === actionSlot)
                                    return
                                action.parent = actionSlot
                                action.anchors.centerIn = actionSlot
                            }
                        }
                    }
                }
            }
        }
    }
}
