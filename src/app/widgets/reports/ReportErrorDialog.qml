import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// "Report an Error" for a verse (or a range) of a version: a correction, or a missing verse with its
// number and text, an optional comment and, signed out, an optional e-mail address. It closes itself
// once the report was sent or queued; closed earlier, the report still finishes, silently.
Dialog {
    id: dialog
    objectName: "reportErrorDialog"

    // {book, chapter, verse, verseEnd, text}
    function openFor(verse, versionId) {
        reportState.verse = verse
        reportState.versionId = versionId
        reportState.missingMode = false
        reportState.comment = ""
        reportState.contact = ""
        reportState.missingText = ""
        open()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 500, 500)
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: reportState.dialogClosed()
    // The first field of the mode takes the keys, so that the first typed words are not lost.
    onOpened: reportState.missingMode ? verseNumberField.forceActiveFocus() : correctedField.takeFocus()

    ReportErrorDialogState {
        id: reportState
        onFinished: dialog.close()
    }

    background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }

    header: Rectangle {
        implicitHeight: headerRow.implicitHeight + 28
        radius: 20
        color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.10)
        RowLayout {
            id: headerRow
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            AppIcon { name: "flag"; size: 24; color: AppTheme.colors.primary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("report_typo_title")
                    font: AppTheme.text.titleMedium.fontWith(0, 600)
                    color: AppTheme.colors.onSurface
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "reportReferenceChip"
                    Layout.fillWidth: true
                    text: reportState.referenceLabel
                    textFormat: Text.PlainText
                    font: AppTheme.text.labelMedium.font
                    color: AppTheme.colors.primary
                    elide: Text.ElideRight
                }
            }
            AppIconButton {
                objectName: "reportCloseButton"
                iconName: "close"
                onClicked: dialog.close()
            }
        }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: fields.implicitHeight + 32
        contentHeight: fields.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields
            x: 20
            y: 16
            width: scroller.width - 40
            spacing: 8

            // The two modes.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 20
                color: AppTheme.colors.surfaceContainerHighest
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 3
                    spacing: 0
                    Repeater {
                        model: [{ key: "report_typo_mode_fix", missing: false, name: "reportModeFix" },
                                { key: "report_typo_mode_missing", missing: true, name: "reportModeMissing" }]
                        delegate: Rectangle {
                            required property var modelData
                            objectName: modelData.name
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            radius: 17
                            readonly property bool current: reportState.missingMode === modelData.missing
                            color: current ? AppTheme.colors.primary : "transparent"
                            Label {
                                anchors.centerIn: parent
                                width: parent.width - 12
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                text: AppMessages.t(parent.modelData.key)
                                font: AppTheme.text.labelLarge.fontWith(0, 600)
                                color: parent.current ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                            }
                            TapHandler {
                                enabled: !reportState.submitting
                                onTapped: reportState.missingMode = parent.modelData.missing
                            }
                        }
                    }
                }
            }

            // Correction.
            Label {
                visible: !reportState.missingMode
                Layout.topMargin: 6
                text: AppMessages.t("report_typo_original")
                font: AppTheme.text.labelLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }
            Label {
                objectName: "reportOriginalText"
                visible: !reportState.missingMode
                Layout.fillWidth: true
                padding: 10
                text: reportState.verse.text !== undefined ? reportState.verse.text : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurface
                background: Rectangle { radius: 10; color: AppTheme.colors.surfaceContainerHighest }
            }
            Label {
                visible: !reportState.missingMode
                Layout.topMargin: 6
                text: AppMessages.t("report_typo_corrected")
                font: AppTheme.text.labelLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }
            ReportTextArea {
                id: correctedField
                objectName: "reportCorrectedField"
                visible: !reportState.missingMode
                minLines: 2
                maxLines: 5
                placeholderText: AppMessages.t("report_typo_corrected_hint")
                text: reportState.correctedText
                onTextChanged: reportState.correctedText = text
            }

            // Missing verse.
            Label {
                visible: reportState.missingMode
                Layout.topMargin: 6
                text: AppMessages.t("report_typo_missing_number")
                font: AppTheme.text.labelLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }
            OutlinedTextField {
                id: verseNumberField
                objectName: "reportVerseNumberField"
                visible: reportState.missingMode
                Layout.preferredWidth: 96
                inputMethodHints: Qt.ImhDigitsOnly
                text: reportState.verseNumberText
                onTextChanged: reportState.verseNumberText = text
            }
            Label {
                visible: reportState.missingMode
                Layout.topMargin: 6
                text: AppMessages.t("report_typo_missing_text")
                font: AppTheme.text.labelLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }
            ReportTextArea {
                objectName: "reportMissingTextField"
                visible: reportState.missingMode
                minLines: 2
                maxLines: 5
                placeholderText: AppMessages.t("report_typo_missing_text_hint")
                text: reportState.missingText
                onTextChanged: reportState.missingText = text
            }

            // Both modes.
            Label {
                Layout.topMargin: 6
                text: AppMessages.t("report_typo_comment")
                font: AppTheme.text.labelLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }
            ReportTextArea {
                objectName: "reportCommentField"
                minLines: 2
                maxLines: 4
                placeholderText: AppMessages.t("report_typo_comment_hint")
                text: reportState.comment
                onTextChanged: reportState.comment = text
            }
            Label {
                visible: reportState.showContact
                Layout.topMargin: 6
                text: AppMessages.t("report_typo_contact")
                font: AppTheme.text.labelLarge.font
                color: AppTheme.colors.onSurfaceVariant
            }
            OutlinedTextField {
                objectName: "reportContactField"
                visible: reportState.showContact
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhEmailCharactersOnly
                placeholderText: AppMessages.t("report_typo_contact_hint")
                text: reportState.contact
                onTextChanged: reportState.contact = text
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true; implicitHeight: 56 }
        AppDialogButton {
            objectName: "reportCancelButton"
            enabled: !reportState.submitting
            text: AppMessages.t("report_typo_cancel")
            onClicked: dialog.close()
        }
        AppDialogButton {
            id: submitButton
            objectName: "reportSubmitButton"
            Layout.rightMargin: 16
            filled: true
            enabled: !reportState.submitting
            text: AppMessages.t("report_typo_submit")
            onClicked: reportState.submit()
            contentItem: RowLayout {
                spacing: 6
                BusyIndicator {
                    visible: reportState.submitting
                    running: visible
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                }
                AppIcon { visible: !reportState.submitting; name: "send"; size: 16; color: submitButton.labelOnFill }
                Label {
                    visible: !reportState.submitting
                    text: AppMessages.t("report_typo_submit")
                    font: AppTheme.text.labelLarge.fontWith(0, 600)
                    color: submitButton.labelOnFill
                }
            }
        }
    }
}
