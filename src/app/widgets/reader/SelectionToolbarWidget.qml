import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Veltrane

// The panel over the bottom of the reading area while verses are selected by tapping: the selection's
// reference and count, the highlight palette, and the rail of quick actions in the user's order
// (VerseToolbarService). It keeps no state: every action is handed to the page by its id.
//
//     SelectionToolbarWidget { onActionTriggered: id => ...; onHighlightChosen: position => ... }
Item {
    id: toolbar
    objectName: "selectionToolbar"
    TourKeys.key: "selectionToolbar"

    property Item blurSource: null
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property alias toolbarState: toolbarState
    readonly property alias railModel: railModel

    // A rail tile other than "More" was tapped.
    signal actionTriggered(string actionId)
    signal moreRequested()
    signal customizeRequested()
    signal highlightChosen(int position)
    signal removeHighlightRequested()
    signal clearRequested()

    visible: toolbarState.shown
    Component.onCompleted: MessageHost.keepClearOf(toolbar)
    width: Math.min(parent ? parent.width - 24 : 560, 560)
    height: Math.min(column.implicitHeight + 24, (Window.height > 0 ? Window.height : 800) * 0.6)

    SelectionToolbarState { id: toolbarState }
    VerseActionModel {
        id: railModel
        kind: VerseActionModel.Rail
        language: AppMessages.language
    }

    Rectangle {
        anchors.fill: parent
        visible: !toolbar.glass
        radius: 12
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
        layer.enabled: false
    }
    GlassCard {
        anchors.fill: parent
        visible: toolbar.glass
        borderRadius: 20
        borderWidth: 1
        blurSource: toolbar.blurSource
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 6

            SelectionHeader {
                Layout.fillWidth: true
                referenceText: toolbarState.referenceText
                countText: toolbarState.countText
                onCloseRequested: toolbar.clearRequested()
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                ListView {
                    objectName: "verse-highlight-colors"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    orientation: ListView.Horizontal
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: toolbarState.markerColors
                    delegate: AbstractButton {
                        id: swatch
                        required property int index
                        required property color modelData
                        readonly property bool selected: toolbarState.selectedSwatch === index
                        objectName: "swatch_" + index
                        width: 44
                        height: 42
                        checkable: false
                        Accessible.role: Accessible.Button
                        Accessible.name: toolbarState.swatchLabel(index)
                        Accessible.checked: selected
                        ToolTip.visible: ButtonTip.shown
                        ToolTip.text: toolbarState.swatchLabel(index)
                        contentItem: Item {
                            Rectangle {
                                anchors.centerIn: parent
                                width: 28
                                height: 28
                                radius: 14
                                color: Qt.tint(AppTheme.colors.surface, Qt.rgba(swatch.modelData.r, swatch.modelData.g, swatch.modelData.b, 0.62))
                                border.width: swatch.selected ? 4 : 1
                                border.color: swatch.selected ? AppTheme.colors.onSurface
                                                              : Qt.rgba(swatch.modelData.r, swatch.modelData.g, swatch.modelData.b, 0.55)
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: swatch.selected
                                    name: "check"
                                    size: 16
                                    color: toolbarState.swatchReadsDark(swatch.index) ? "white" : "black"
                                }
                            }
                        }
                        background: null
                        onClicked: toolbar.highlightChosen(index)
                    }
                }
                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 28
                    color: AppTheme.colors.outlineVariant
                }
                ToolButton {
                    objectName: "removeHighlight"
                    enabled: toolbarState.canRemoveHighlight
                    implicitWidth: 42
                    implicitHeight: 42
                    Accessible.name: AppMessages.t("selection_remove_highlight")
                    ToolTip.visible: ButtonTip.shown
                    ToolTip.text: AppMessages.t("selection_remove_highlight")
                    contentItem: AppIcon {
                        name: "format_color_reset"
                        size: 22
                        color: AppTheme.colors.onSurfaceVariant
                        opacity: parent.enabled ? 1 : 0.38
                    }
                    background: null
                    onClicked: toolbar.removeHighlightRequested()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: AppTheme.colors.outlineVariant
            }

            ListView {
                id: rail
                objectName: "verse-quick-actions"
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                orientation: ListView.Horizontal
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: railModel
                delegate: AbstractButton {
                    id: tile
                    required property string actionId
                    required property string iconName
                    required property string label
                    objectName: "rail_" + actionId
                    width: 64
                    height: 64
                    // A click leaves the keys with the reader: the rail goes with the selection, and
                    // a hidden rail would keep them (and its list would take the arrows).
                    focusPolicy: Qt.NoFocus
                    Accessible.name: label
                    ToolTip.visible: ButtonTip.shown
                    ToolTip.text: label
                    contentItem: ColumnLayout {
                        spacing: 4
                        AppIcon {
                            Layout.alignment: Qt.AlignHCenter
                            name: tile.iconName
                            size: 24
                            color: AppTheme.colors.primary
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.label
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: AppTheme.text.labelSmall.font
                            color: AppTheme.colors.onSurface
                        }
                    }
                    background: Rectangle {
                        radius: 12
                        color: tile.hovered || tile.down ? Qt.rgba(AppTheme.colors.primary.r, AppTheme.colors.primary.g,
                                                                    AppTheme.colors.primary.b, 0.08) : "transparent"
                    }
                    onClicked: actionId === "more" ? toolbar.moreRequested() : toolbar.actionTriggered(actionId)
                    onPressAndHold: toolbar.customizeRequested()
                }
            }
        }
    }
}
