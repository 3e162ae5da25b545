import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The content both version sheets put under the search field: the language chips, the thin bar
// while readiness is checked, "No versions found", and the sections with their rows.
ColumnLayout {
    id: content

    property var sheetState // a VersionSelectorSheetState or a VersionSelectionSheetState
    property bool readerSheet: true
    signal tappedRow(string id)
    signal longPressedRow(string id, string name)

    Layout.fillWidth: true
    spacing: 0

    VersionLanguageFilter {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        chips: content.sheetState.chips
        onChosen: code => content.sheetState.language = code
    }

    ProgressBar {
        objectName: "versionCheckingBar"
        visible: content.sheetState.checking
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        indeterminate: true
        background: Rectangle { implicitHeight: 2; color: "transparent" }
    }

    Text {
        objectName: "noVersionsFound"
        visible: content.sheetState.showsNoVersions
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        text: AppMessages.t("version_none_found")
        font.pixelSize: 14
        color: AppTheme.colors.onSurfaceVariant
    }

    Repeater {
        model: content.sheetState.rows
        delegate: Loader {
            id: rowLoader
            required property var model
            required property bool header
            Layout.fillWidth: true
            sourceComponent: header ? sectionHeader : versionRow

            Component {
                id: sectionHeader
                RowLayout {
                    objectName: "versionSection_" + rowLoader.model.name
                    spacing: 8
                    Text {
                        Layout.topMargin: 10
                        Layout.bottomMargin: 8
                        text: rowLoader.model.name
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        color: AppTheme.colors.onSurface
                    }
                    Rectangle {
                        implicitWidth: Math.max(22, countText.implicitWidth + 12)
                        implicitHeight: 20
                        radius: 10
                        // Opaque: on glass, what lies under the sheet would show through the count.
                        color: Qt.tint(AppTheme.colors.surface, BibleGlass.withOpacity(AppTheme.colors.primary, 0.14))
                        Text { id: countText; anchors.centerIn: parent; text: rowLoader.model.count; font.pixelSize: 11; font.weight: Font.Bold; color: AppTheme.colors.primary }
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            Component {
                id: versionRow
                VersionRow {
                    versionId: rowLoader.model.versionId
                    name: rowLoader.model.name
                    description: rowLoader.model.description
                    languageBadge: rowLoader.model.languageBadge
                    selected: rowLoader.model.selected
                    ready: rowLoader.model.ready
                    updatable: rowLoader.model.updatable
                    downloading: rowLoader.model.downloading
                    progress: rowLoader.model.progress
                    progressText: rowLoader.model.progressText
                    trailing: rowLoader.model.trailing
                    coverLabel: rowLoader.model.coverLabel
                    coverColor: rowLoader.model.coverColor
                    coverImage: rowLoader.model.coverImage
                    readerSheet: content.readerSheet
                    onTappedRow: id => content.tappedRow(id)
                    onLongPressedRow: (id, name) => content.longPressedRow(id, name)
                    onGetPressed: id => content.sheetState.download(id)
                    onUpdatePressed: id => content.sheetState.update(id)
                    onCancelPressed: id => content.sheetState.cancel(id)
                }
            }
        }
    }
}
