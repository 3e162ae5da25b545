import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Manage Tags": every tag with the number of verses that carry it, the "Add tag..." field, rename and
// delete. Embedded in the library's "Tags" tab, or a full page with its app bar.
Item {
    id: page
    objectName: "tagManagementPage"

    property bool embedded: true
    // The navigator that shows the page as a full page.
    property AppNavigator navigator: null
    // Runs once when the full page goes away (the tag dialog comes back then).
    property var leaveHandler: null

    readonly property alias pageState: tagState
    readonly property bool glass: ColorProvider.glassUiEnabled

    TagManagementPageState {
        id: tagState
        markStore: MarkStore
    }

    Component.onDestruction: {
        if (leaveHandler)
            leaveHandler()
    }

    Rectangle {
        anchors.fill: parent
        visible: !page.embedded
        color: AppTheme.scaffoldBackground
    }
    BibleGlassBackdrop {
        anchors.fill: parent
        visible: !page.embedded && page.glass
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            visible: !page.embedded
            Layout.fillWidth: true
            implicitHeight: 56
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                spacing: 8
                AppIconButton {
                    objectName: "tagManagerBack"
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("common_back")
                    onClicked: if (page.navigator) page.navigator.pop()
                }
                Label {
                    objectName: "tagManagerTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("tags_manage")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
            }
        }

        ResponsiveCenter {
            Layout.fillWidth: true
            Layout.fillHeight: true
            maxWidth: 900

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    TextField {
                        id: addField
                        objectName: "tagAddField"
                        Layout.fillWidth: true
                        // As a page of its own, the first words typed go into the field.
                        focus: !page.embedded
                        placeholderText: AppMessages.t("tags_add_hint")
                        text: tagState.newTag
                        onTextEdited: tagState.newTag = text
                        onAccepted: tagState.addTag()
                        background: Rectangle {
                            radius: 14
                            color: page.glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
                            border.width: 1
                            border.color: page.glass ? BibleGlass.rim(0.2) : AppTheme.colors.outlineVariant
                        }
                    }
                    RoundButton {
                        objectName: "tagAddButton"
                        implicitWidth: 48
                        implicitHeight: 48
                        Accessible.name: AppMessages.t("tags_add")
                        background: Rectangle { radius: 24; color: AppTheme.colors.primary }
                        contentItem: AppIcon { name: "add"; size: 24; color: AppTheme.colors.onPrimary }
                        onClicked: tagState.addTag()
                    }
                }

                ListView {
                    id: tagList
                    objectName: "tagList"
                    visible: tagState.tags.count > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 8
                    model: tagState.tags
                    delegate: Rectangle {
                        id: row
                        required property string name
                        required property string countLabel
                        objectName: "tagRow-" + name
                        width: ListView.view.width
                        height: 64
                        radius: 14
                        color: page.glass ? BibleGlass.fill(0.28) : "transparent"
                        border.width: page.glass ? 1 : 0
                        border.color: BibleGlass.rim(0.18)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 8
                            spacing: 14
                            Rectangle {
                                Layout.preferredWidth: 40
                                Layout.preferredHeight: 40
                                radius: 20
                                color: AppTheme.colors.secondaryContainer
                                AppIcon { anchors.centerIn: parent; name: "label"; size: 20; color: AppTheme.colors.onSecondaryContainer }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: row.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: AppTheme.text.bodyLarge.fontWith(0, 600)
                                    color: AppTheme.colors.onSurface
                                }
                                Label {
                                    objectName: "tagCount-" + row.name
                                    text: row.countLabel
                                    font: AppTheme.text.bodySmall.font
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                            AppIconButton {
                                objectName: "tagRename-" + row.name
                                iconName: "edit"
                                tip: AppMessages.t("common_rename")
                                onClicked: renameDialog.ask(row.name)
                            }
                            AppIconButton {
                                objectName: "tagDelete-" + row.name
                                iconName: "delete"
                                tint: AppTheme.colors.error
                                tip: AppMessages.t("common_delete")
                                onClicked: deleteDialog.ask(row.name)
                            }
                        }
                    }
                }

                Item {
                    objectName: "tagEmptyState"
                    visible: tagState.tags.count === 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Column {
                        anchors.centerIn: parent
                        spacing: 12
                        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "label"; size: 64; color: AppTheme.colors.primary }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: AppMessages.t("tags_none")
                            font: AppTheme.text.titleMedium.font
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: AppMessages.t("tags_empty_hint")
                            font: AppTheme.text.bodyMedium.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: renameDialog
        objectName: "tagRenameDialog"
        property string tag
        function ask(name) {
            tag = name
            renameField.text = name
            open()
        }
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 380, 380)
        modal: true
        title: AppMessages.t("tags_rename_title")
        background: Rectangle { radius: 16; color: AppTheme.colors.surfaceContainerHigh }
        onOpened: renameField.forceActiveFocus()
        TextField {
            id: renameField
            objectName: "tagRenameField"
            width: parent.width
            placeholderText: AppMessages.t("tags_name_hint")
            onAccepted: renameDialog.accept()
        }
        footer: DialogButtonBox {
        background: Item {}
            AppDialogButton { objectName: "tagRenameCancel"; text: AppMessages.t("common_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            AppDialogButton { objectName: "tagRenameConfirm"; text: AppMessages.t("common_rename"); filled: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: tagState.renameTag(tag, renameField.text)
    }

    Dialog {
        id: deleteDialog
        objectName: "tagDeleteDialog"
        property string tag
        function ask(name) {
            tag = name
            open()
        }
        anchors.centerIn: parent
        // Fixed while closed: a closed dialog whose wrapped message reflows loops on its height.
        width: visible && parent ? Math.min(parent.width - 48, 380) : 380
        modal: true
        title: AppMessages.t("tags_delete_title")
        background: Rectangle { radius: 16; color: AppTheme.colors.surfaceContainerHigh }
        Label {
            width: parent.width
            text: tagState.deleteQuestion(deleteDialog.tag)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
        background: Item {}
            AppDialogButton { objectName: "tagDeleteCancel"; text: AppMessages.t("common_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            AppDialogButton {
                objectName: "tagDeleteConfirm"
                text: AppMessages.t("common_delete")
                filled: true
                fillColor: AppTheme.colors.error
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: tagState.deleteTag(tag)
    }
}
