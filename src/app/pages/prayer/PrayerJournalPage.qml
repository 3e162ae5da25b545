import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The prayer journal: the active and the answered prayers in two tabs, each card with its menu (edit,
// mark as answered, delete after asking), and the sheet that adds or edits a prayer. Embedded (the
// library's Prayer tab) a compact tab row with "Add"; pushed as a page, an app bar titled "Prayer
// Journal" and the "Add Prayer" button.
Item {
    id: page
    objectName: "prayerJournalPage"

    property bool embedded: false
    // References a new prayer starts with.
    property var initialLinkedVerses: []
    // The navigator that shows the page as a full page.
    property AppNavigator navigator: null

    readonly property alias pageState: prayerState
    readonly property alias sheet: addSheet
    readonly property bool glass: ColorProvider.glassUiEnabled

    PrayerJournalPageState {
        id: prayerState
        onSaveFailed: message => AppFeedback.error(message)
    }

    function showAddDialog(entryId) {
        if (entryId)
            addSheet.openForEditing(entryId)
        else
            addSheet.openForAdding(page.initialLinkedVerses)
    }
    function confirmDelete(entryId) {
        deleteDialog.entryId = entryId
        deleteDialog.open()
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
                    objectName: "prayerBack"
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("common_back")
                    onClicked: if (page.navigator) page.navigator.pop()
                }
                Label {
                    objectName: "prayerTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("prayer_journal")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
            }
        }

        // Pushed: the tab bar under the title.
        TabBar {
            id: pageTabs
            visible: !page.embedded
            Layout.fillWidth: true
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            currentIndex: lists.currentIndex
            onCurrentIndexChanged: lists.currentIndex = currentIndex
            AppTabButton { objectName: "prayerActiveTab"; text: prayerState.activeTabTitle }
            AppTabButton { objectName: "prayerAnsweredTab"; text: prayerState.answeredTabTitle }
        }

        // Embedded: the compact pill tabs and "Add".
        RowLayout {
            visible: page.embedded
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 4
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 20
                color: page.glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerHigh
                border.width: page.glass ? 1 : 0
                border.color: BibleGlass.rim(0.2)
                Row {
                    anchors.fill: parent
                    anchors.margins: 4
                    Repeater {
                        model: [prayerState.activeTabTitle, prayerState.answeredTabTitle]
                        AbstractButton {
                            id: pill
                            required property string modelData
                            required property int index
                            objectName: index === 0 ? "prayerActivePill" : "prayerAnsweredPill"
                            readonly property bool selected: lists.currentIndex === index
                            // The pills outlive their row for a moment when the page goes.
                            width: parent ? parent.width / 2 : 0
                            height: parent ? parent.height : 0
                            text: modelData
                            Accessible.name: text
                            onClicked: lists.currentIndex = index
                            background: Rectangle {
                                radius: height / 2
                                color: pill.selected ? AppTheme.colors.primary : "transparent"
                            }
                            contentItem: Label {
                                text: pill.text
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                font: AppTheme.text.labelLarge.fontWith(13, pill.selected ? 700 : 500)
                                color: pill.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
            AppButton {
                id: addButton
                objectName: "prayerAdd"
                implicitHeight: 36
                leftPadding: 12
                rightPadding: 14
                onClicked: page.showAddDialog("")
                background: Rectangle { radius: 18; color: AppTheme.colors.secondaryContainer }
                contentItem: Row {
                    spacing: 4
                    AppIcon { name: "add"; size: 18; color: AppTheme.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t("prayer_add_short")
                        font: AppTheme.text.labelLarge.fontWith(0, 600)
                        color: AppTheme.colors.onSecondaryContainer
                    }
                }
            }
        }

        Label {
            objectName: "prayerLoadProblem"
            visible: prayerState.loadProblem !== ""
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            text: prayerState.loadProblem
            elide: Text.ElideRight
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.error
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: visible
                visible: prayerState.loading
            }

            SwipeView {
                id: lists
                objectName: "prayerLists"
                anchors.fill: parent
                visible: !prayerState.loading
                clip: true

                PrayerEntryList {
                    objectName: "prayerActiveList"
                    model: prayerState.activeEntries
                    answeredTab: false
                    onEditRequested: entryId => page.showAddDialog(entryId)
                    onAnswerRequested: entryId => prayerState.markAnswered(entryId)
                    onDeleteRequested: entryId => page.confirmDelete(entryId)
                }
                PrayerEntryList {
                    objectName: "prayerAnsweredList"
                    model: prayerState.answeredEntries
                    answeredTab: true
                    onEditRequested: entryId => page.showAddDialog(entryId)
                    onDeleteRequested: entryId => page.confirmDelete(entryId)
                }
            }

            // Pushed: the extended "Add Prayer" button.
            AppButton {
                objectName: "prayerAddFab"
                visible: !page.embedded
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                implicitHeight: 52
                leftPadding: 16
                rightPadding: 20
                onClicked: page.showAddDialog("")
                background: Rectangle { radius: 16; color: AppTheme.colors.primary }
                contentItem: Row {
                    spacing: 8
                    AppIcon { name: "add"; size: 22; color: AppTheme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppMessages.t("prayer_add")
                        font: AppTheme.text.labelLarge.fontWith(0, 600)
                        color: AppTheme.colors.onPrimary
                    }
                }
            }
        }
    }

    AddPrayerSheet {
        id: addSheet
        onSaved: prayerState.loadEntries()
    }

    Dialog {
        id: deleteDialog
        objectName: "prayerDeleteDialog"
        property string entryId
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 400, 400)
        modal: true
        background: Rectangle { radius: 16; color: AppTheme.colors.surfaceContainerHigh }
        header: Label {
            topPadding: 20
            leftPadding: 24
            rightPadding: 24
            bottomPadding: 8
            text: AppMessages.t("prayer_delete_title")
            font: AppTheme.text.titleLarge.font
            color: AppTheme.colors.onSurface
        }
        Label {
            width: parent.width
            text: AppMessages.t("prayer_delete_warning")
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
            background: Item {}
            AppDialogButton {
                objectName: "prayerDeleteCancel"
                text: AppMessages.t("common_cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            AppDialogButton {
                objectName: "prayerDeleteConfirm"
                text: AppMessages.t("common_delete")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                contentItem: Label {
                    text: AppMessages.t("common_delete")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: AppTheme.text.labelLarge.fontWith(0, 600)
                    color: AppTheme.colors.error
                }
            }
        }
        onAccepted: prayerState.deleteEntry(entryId)
    }
}
