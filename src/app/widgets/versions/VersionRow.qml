import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Veltrane

// One version of a version sheet: cover, name with its language badge and "UPDATE", description,
// "Selected", the download's progress, and the trailing control the sheet's state chose.
AbstractButton {
    id: row
    objectName: "versionRow_" + versionId

    required property string versionId
    required property string name
    required property string description
    required property string languageBadge
    required property bool selected
    required property bool ready
    required property bool updatable
    required property bool downloading
    required property real progress
    required property string progressText
    required property string trailing
    required property string coverLabel
    required property color coverColor
    required property string coverImage
    // The reader's sheet draws rows a little differently from the callback sheet.
    property bool readerSheet: true

    signal tappedRow(string id)
    signal longPressedRow(string id, string name)
    signal getPressed(string id)
    signal updatePressed(string id)
    signal cancelPressed(string id)

    Layout.fillWidth: true
    Layout.bottomMargin: 8
    padding: 12
    hoverEnabled: true
    onClicked: if (ready && !downloading) tappedRow(versionId)
    onPressAndHold: longPressedRow(versionId, name)

    background: Rectangle {
        radius: row.readerSheet ? 20 : 16
        color: row.selected ? BibleGlass.withOpacity(AppTheme.colors.primary, row.readerSheet ? 0.08 : 0.10)
                            : (row.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.04) : "transparent")
        border.width: row.selected ? 2 : 1
        border.color: row.selected ? AppTheme.colors.primary : BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.7)
    }

    contentItem: RowLayout {
        spacing: 12

        // The cover: the asset image, or the generated one when there is none or it does not load.
        Item {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignTop
            Image {
                id: coverImage
                anchors.fill: parent
                visible: status === Image.Ready
                source: row.coverImage !== "" ? "qrc:/qt/qml/Veltrane/" + row.coverImage : ""
                fillMode: Image.PreserveAspectFit
            }
            Rectangle {
                id: generatedCover
                anchors.fill: parent
                visible: coverImage.status !== Image.Ready
                radius: row.readerSheet ? 8 : 10
                color: row.coverColor
                layer.enabled: true
                layer.effect: OpacityMask {
                    maskSource: Rectangle { width: generatedCover.width; height: generatedCover.height; radius: generatedCover.radius }
                }
                // From the top-left corner in the cover colour to the bottom-right one darkened by 22 %.
                LinearGradient {
                    anchors.fill: parent
                    start: Qt.point(0, 0)
                    end: Qt.point(width, height)
                    gradient: Gradient {
                        GradientStop { position: 0; color: row.coverColor }
                        GradientStop { position: 1; color: Qt.rgba(row.coverColor.r * 0.78, row.coverColor.g * 0.78, row.coverColor.b * 0.78, 1) }
                    }
                }
                Text {
                    anchors.centerIn: parent
                    text: row.coverLabel
                    color: "white"
                    font.pointSize: 12.5 * 0.75 // 12.5 pixels at 96 dpi
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 0.4
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            RowLayout {
                spacing: 6
                Text {
                    objectName: "versionName_" + row.versionId
                    Layout.fillWidth: true
                    // Whole pixels: the layout rounds a width down, and a name a fraction of a pixel
                    // short of its width is cut ("King James Versi…").
                    Layout.preferredWidth: Math.ceil(implicitWidth)
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: AppTheme.colors.onSurface
                    elide: Text.ElideRight
                }
                Rectangle {
                    implicitWidth: badge.implicitWidth + 10
                    implicitHeight: 18
                    radius: 6
                    // Opaque, so that it reads the same on a glass sheet.
                    color: AppTheme.colors.secondaryContainer
                    Text { id: badge; anchors.centerIn: parent; text: row.languageBadge; font.pixelSize: 10; font.weight: Font.Bold; color: AppTheme.colors.onSecondaryContainer }
                }
                Rectangle {
                    id: updateBadge
                    objectName: "updateBadge_" + row.versionId
                    visible: row.updatable
                    implicitWidth: updateText.implicitWidth + 10
                    implicitHeight: 18
                    radius: 6
                    color: "#F57C00"
                    Text { id: updateText; anchors.centerIn: parent; text: AppMessages.t("version_update_badge"); font.pixelSize: 10; font.weight: Font.Bold; color: AppTheme.onColor(updateBadge.color) }
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                Layout.fillWidth: true
                text: row.description
                font.pointSize: 12.5 * 0.75 // 12.5 pixels at 96 dpi
                color: AppTheme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                visible: row.selected
                text: AppMessages.t("version_selected")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: AppTheme.colors.primary
            }
            ProgressBar {
                objectName: "versionProgress_" + row.versionId
                visible: row.downloading
                Layout.fillWidth: true
                Layout.topMargin: 4
                indeterminate: row.progress < 0
                value: Math.max(0, row.progress)
                background: Rectangle { implicitHeight: 5; radius: 3; color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.15) }
            }
            Text {
                objectName: "versionProgressText_" + row.versionId
                visible: row.downloading
                text: row.progressText
                font.pointSize: 11.5 * 0.75 // 11.5 pixels at 96 dpi
                color: AppTheme.colors.onSurfaceVariant
            }
        }

        // The trailing control.
        Item {
            Layout.preferredWidth: trailingLoader.implicitWidth
            Layout.preferredHeight: 40
            Loader {
                id: trailingLoader
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: {
                    switch (row.trailing) {
                    case "update": return updateButton
                    case "check": return checkIcon
                    case "chevron": return chevronIcon
                    case "cancel": return cancelButton
                    case "spinner": return spinner
                    default: return getButton
                    }
                }
            }
        }
    }

    component FilledButton: Button {
        id: filled
        property string iconName
        implicitHeight: 36
        leftPadding: 12
        rightPadding: 14
        contentItem: Row {
            spacing: 4
            AppIcon { name: filled.iconName; size: 18; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
            Text { text: filled.text; font.pixelSize: 13; font.weight: Font.DemiBold; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
        }
        background: Rectangle { radius: 18; color: AppTheme.colors.primary; opacity: filled.down ? 0.8 : 1 }
    }

    Component {
        id: updateButton
        FilledButton { objectName: "versionUpdate_" + row.versionId; text: AppMessages.t("version_update"); iconName: "update"; onClicked: row.updatePressed(row.versionId) }
    }
    Component {
        id: getButton
        FilledButton { objectName: "versionGet_" + row.versionId; text: AppMessages.t("version_get"); iconName: "download"; onClicked: row.getPressed(row.versionId) }
    }
    Component {
        id: checkIcon
        AppIcon { objectName: "versionCheck_" + row.versionId; name: "check_circle"; size: 24; color: AppTheme.colors.primary }
    }
    Component {
        id: chevronIcon
        AppIcon { name: "chevron_right"; size: 24; color: AppTheme.colors.onSurfaceVariant }
    }
    Component {
        id: cancelButton
        ToolButton {
            objectName: "versionCancel_" + row.versionId
            Accessible.name: AppMessages.t("version_cancel_download")
            ToolTip.visible: ButtonTip.shown
            ToolTip.text: AppMessages.t("version_cancel_download")
            contentItem: AppIcon { name: "close"; size: 22; color: AppTheme.colors.error }
            background: Rectangle { implicitWidth: 40; implicitHeight: 40; radius: 20; color: BibleGlass.withOpacity(AppTheme.colors.error, 0.08) }
            onClicked: row.cancelPressed(row.versionId)
        }
    }
    Component {
        id: spinner
        BusyIndicator {
            objectName: "versionSpinner_" + row.versionId
            implicitWidth: 24
            implicitHeight: 24
            running: true
        }
    }
}
