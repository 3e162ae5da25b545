import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The frame both version sheets share: one scrolling list of a drag handle, the title with a close
// button, the subtitle, the search field, then the sheet's own content. `searchEdited` gives the
// text trimmed.
Flickable {
    id: surface
    objectName: "versionPickerSurface"

    property string title
    property bool glass: false
    default property alias content: contentColumn.data
    signal searchEdited(string text)
    signal closeRequested()

    contentWidth: width
    contentHeight: column.implicitHeight + 24
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        x: 20
        y: 10
        width: surface.width - 40
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            width: 32; height: 4; radius: 2
            color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.45)
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "versionSheetTitle"
                Layout.fillWidth: true
                text: surface.title
                font.pixelSize: 20
                font.weight: Font.Bold
                color: AppTheme.colors.onSurface
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "versionSheetClose"
                Accessible.name: AppMessages.t("version_picker_close")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("version_picker_close")
                contentItem: AppIcon { name: "close"; size: 22; color: AppTheme.colors.onSurfaceVariant }
                background: Rectangle { implicitWidth: 40; implicitHeight: 40; radius: 20; color: parent.hovered ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08) : "transparent" }
                onClicked: surface.closeRequested()
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: AppMessages.t("version_picker_intro")
            font.pixelSize: 13
            color: AppTheme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }

        TextField {
            id: search
            objectName: "versionSearchField"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            placeholderText: AppMessages.t("version_picker_search_hint")
            leftPadding: 40
            rightPadding: 40
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeySearch
            color: AppTheme.colors.onSurface
            placeholderTextColor: AppTheme.colors.onSurfaceVariant
            onTextEdited: surface.searchEdited(text.trim())
            background: Rectangle {
                implicitHeight: 46
                radius: 23
                color: surface.glass ? BibleGlass.controlStrong
                                     : (AppTheme.colors.surfaceContainerHighest || AppTheme.colors.surface)
            }
            AppIcon {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                name: "search"
                size: 20
                color: AppTheme.colors.onSurfaceVariant
            }
            ToolButton {
                objectName: "versionSearchClear"
                visible: search.text.length > 0
                anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                Accessible.name: AppMessages.t("version_picker_clear_search")
                ToolTip.visible: ButtonTip.shown
                ToolTip.text: AppMessages.t("version_picker_clear_search")
                contentItem: AppIcon { name: "close"; size: 18; color: AppTheme.colors.onSurfaceVariant }
                background: Item {}
                onClicked: {
                    search.clear()
                    surface.searchEdited("")
                }
            }
        }

        ColumnLayout {
            id: contentColumn
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
