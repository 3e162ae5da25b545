import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The manage sheet of a downloaded version, over the reader's version sheet: re-download or delete;
// for a version on screen only a note.
DraggableSheet {
    id: manage
    objectName: "versionManageSheet"

    property string versionId
    property string versionName
    // Decided when it opens.
    property bool onScreen: false
    property var sheetState

    cornerRadius: 20
    initialFraction: Math.min(0.6, Math.max(0.3, (column.implicitHeight + 40) / (root ? root.height : 1)))

    ColumnLayout {
        id: column
        x: 20
        y: 26
        width: parent.width - 40
        spacing: 8

        RowLayout {
            spacing: 10
            AppIcon { name: "menu_book"; size: 22; color: AppTheme.colors.primary }
            Text { text: manage.versionName; font.pixelSize: 16; font.weight: Font.Bold; color: AppTheme.colors.onSurface }
        }

        Text {
            objectName: "versionManageNote"
            visible: manage.onScreen
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: AppMessages.t("version_manage_selected_note")
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.colors.onSurfaceVariant
        }

        component ManageEntry: AbstractButton {
            id: entry
            property string iconName
            property string subtitle
            property color tint: AppTheme.colors.onSurface
            Layout.fillWidth: true
            padding: 10
            contentItem: RowLayout {
                spacing: 14
                AppIcon { name: entry.iconName; size: 22; color: entry.tint }
                ColumnLayout {
                    spacing: 2
                    Text { text: entry.text; font.pixelSize: 14; font.weight: Font.DemiBold; color: entry.tint }
                    Text { text: entry.subtitle; font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
                }
            }
            background: Rectangle { radius: 12; color: entry.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.05) : "transparent" }
        }

        ManageEntry {
            objectName: "versionRedownload"
            visible: !manage.onScreen
            text: AppMessages.t("version_redownload")
            subtitle: AppMessages.t("version_redownload_hint")
            iconName: "refresh"
            onClicked: {
                const state = manage.sheetState, id = manage.versionId
                manage.close()
                state.redownload(id)
            }
        }
        ManageEntry {
            objectName: "versionDelete"
            visible: !manage.onScreen
            text: AppMessages.t("version_delete")
            subtitle: AppMessages.t("version_delete_hint")
            iconName: "delete"
            tint: AppTheme.colors.error
            onClicked: {
                const state = manage.sheetState, id = manage.versionId
                manage.close()
                state.remove(id)
            }
        }
    }
}
