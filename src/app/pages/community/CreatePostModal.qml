import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Share with your community": a reflection or prayer, the passage brought from the reader with a
// verse card designed in the studio, the official pin for admins, and "Publish Post". While it
// publishes the sheet cannot be closed; a refusal shows under the form and keeps what was written.
Drawer {
    id: sheet
    objectName: "createPostModal"

    property CommunityPageState pageState
    property AppNavigator navigator: null
    property string initialCategory: "general"
    // The page's passage ({reference, text, …}) or null.
    property var passage: null
    property bool canPin: false

    property string category: initialCategory
    property bool pinned: false
    property bool publishing: false
    property var cardBytes: null
    property string error

    readonly property bool hasCard: cardBytes !== null && cardBytes !== undefined

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(parent ? parent.height * 0.92 : 600, column.implicitHeight + 48)
    modal: true
    interactive: !publishing
    closePolicy: publishing ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 20
        color: AppTheme.colors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
    }

    Component { id: studioPage; VerseOfTheDayPage {} }

    // While the studio is shown the sheet steps aside; it comes back when the studio closes.
    property bool designing: false
    onClosed: if (!designing) destroy()
    // The first words typed go into the text.
    onOpened: field.forceActiveFocus()
    property int depthBefore: 0
    function designCard() {
        if (!navigator || !passage)
            return
        designing = true
        depthBefore = navigator.depth
        close()
        const route = navigator.pushPage(studioPage, { text: passage.text, reference: passage.reference,
                                                       compact: false, pickerMode: true })
        if (route && route.pageItem)
            route.pageItem.cardChosen.connect(png => { sheet.cardBytes = png })
    }
    Connections {
        target: sheet.designing ? sheet.navigator : null
        function onDepthChanged() {
            if (sheet.navigator.depth > sheet.depthBefore)
                return
            sheet.designing = false
            sheet.open()
        }
    }
    function submit() {
        error = ""
        publishing = true
        pageState.publish(field.text, category, canPin && pinned, hasCard ? cardBytes : new ArrayBuffer(0), passage !== null)
    }

    Connections {
        target: sheet.pageState
        function onPublishFinished(failure) {
            if (!sheet.publishing)
                return
            sheet.publishing = false
            if (failure.length > 0)
                sheet.error = failure
            else
                sheet.close()
        }
    }

    contentItem: Flickable {
        contentHeight: column.implicitHeight + 40
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(640, parent.width - 40)
            x: (parent.width - width) / 2
            y: 16
            spacing: 14
            Label {
                Layout.fillWidth: true
                text: AppMessages.t("community_composer_title")
                font: AppTheme.text.titleLarge.fontWith(0, 700)
                color: AppTheme.colors.onSurface
            }
            Label {
                text: AppMessages.t("community_composer_reflection")
                font: AppTheme.text.labelMedium.font
                color: AppTheme.colors.onSurfaceVariant
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, 56), 130)
                TextArea {
                    id: field
                    objectName: "composerText"
                    enabled: !sheet.publishing
                    wrapMode: TextEdit.Wrap
                    font: AppTheme.text.bodyLarge.font
                    color: AppTheme.colors.onSurface
                    // At most 3,000 characters as the server counts them (code points).
                    onTextChanged: {
                        const limited = CommunityFormat.limitText(text, 3000)
                        if (limited !== text)
                            text = limited
                    }
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
                    }
                }
            }
            Label {
                Layout.alignment: Qt.AlignRight
                text: CommunityFormat.codePoints(field.text) + " / 3000"
                font: AppTheme.text.labelSmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
            ComboBox {
                id: categoryBox
                objectName: "composerCategory"
                Layout.fillWidth: true
                enabled: !sheet.publishing
                textRole: "label"
                valueRole: "value"
                model: [
                    { label: AppMessages.t("community_composer_message"), value: "general" },
                    { label: AppMessages.t("community_composer_prayer"), value: "prayer" }
                ]
                Component.onCompleted: currentIndex = sheet.category === "prayer" ? 1 : 0
                onActivated: sheet.category = currentValue
            }
            Label {
                objectName: "composerNoPassage"
                Layout.fillWidth: true
                visible: sheet.passage === null
                text: AppMessages.t("community_composer_no_passage")
                wrapMode: Text.Wrap
                font: AppTheme.text.bodySmall.font
                color: AppTheme.colors.onSurfaceVariant
            }
            Label {
                objectName: "composerReference"
                Layout.fillWidth: true
                visible: sheet.passage !== null
                text: sheet.passage ? sheet.passage.reference : ""
                textFormat: Text.PlainText
                font: AppTheme.text.titleSmall.fontWith(0, 700)
                color: AppTheme.colors.primary
            }
            Image {
                objectName: "composerCardPreview"
                Layout.fillWidth: true
                Layout.preferredHeight: 180
                visible: sheet.hasCard
                fillMode: Image.PreserveAspectFit
                source: sheet.hasCard ? CommunityFormat.pngSource(sheet.cardBytes) : ""
            }
            AppButton {
                objectName: "composerDesignCard"
                visible: sheet.passage !== null
                enabled: !sheet.publishing
                text: AppMessages.t(sheet.hasCard ? "community_composer_edit_card" : "community_composer_design")
                onClicked: sheet.designCard()
            }
            AppCheckBox {
                objectName: "composerPin"
                visible: sheet.canPin
                enabled: !sheet.publishing
                checked: sheet.pinned
                text: AppMessages.t("community_composer_pin")
                onToggled: sheet.pinned = checked
            }
            Label {
                objectName: "composerError"
                Layout.fillWidth: true
                visible: sheet.error.length > 0
                text: sheet.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.error
            }
            AppButton {
                objectName: "composerPublish"
                Layout.fillWidth: true
                enabled: !sheet.publishing
                text: AppMessages.t(sheet.publishing ? "community_composer_publishing" : "community_composer_publish")
                onClicked: sheet.submit()
            }
        }
    }
}
