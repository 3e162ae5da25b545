import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The full view of one Strong's number: the concordance entry merged with the built-in lexicon in
// sections, the related numbers (each opens its own entry in a dialog), and the verses in which the
// number occurs, 20 at a time, in Amharic, English or both. It sizes to its content; the host scrolls.
//
//     StrongsEntryDetails { strongsId: "G25"; entry: concordanceEntry; navigateHandler: key => ... }
ColumnLayout {
    id: details
    objectName: "strongsEntryDetails"

    property string strongsId
    property var entry: ({})
    // Called with a study key ("Jhn.3.16") to open a verse; without one a verse opens in the reader.
    property var navigateHandler: null

    readonly property alias detailsState: detailsState

    // A verse was opened from an occurrence card.
    signal verseOpened()

    spacing: 14

    StrongsEntryDetailsState {
        id: detailsState
        strongsId: details.strongsId
        entry: details.entry || ({})
    }

    // By its file, as the dialog shows an entry's details in turn; a fresh one for each related entry.
    readonly property OnFirstUse relatedDialog: OnFirstUse { source: "StrongsEntryDialog.qml" }
    function openRelated(id) {
        const component = relatedDialog.component()
        if (component.status !== Component.Ready) {
            console.warn("The related Strong's entry could not open: " + component.errorString())
            return
        }
        const dialog = component.createObject(Controls.Overlay.overlay, { strongsId: id, navigateHandler: details.navigateHandler })
        dialog.closed.connect(() => dialog.destroy())
        dialog.open()
    }

    component SectionHeading: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font: AppTheme.text.labelLarge.fontWith(12, 700)
        color: AppTheme.colors.primary
    }
    component SectionText: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        font: AppTheme.text.bodyMedium.fontWith(15, 400)
        color: AppTheme.colors.onSurface
        selectionColor: BibleGlass.withOpacity(AppTheme.colors.primary, 0.3)
        selectedTextColor: AppTheme.colors.onSurface
    }
    // A heading and its text; hidden when the text is empty.
    component Section: ColumnLayout {
        property string heading
        property string value
        property alias valueItem: valueText
        Layout.fillWidth: true
        visible: value.length > 0
        spacing: 4
        SectionHeading { text: parent.heading }
        SectionText { id: valueText; objectName: parent.objectName + "Text"; text: parent.value }
    }
    component TextButton: Button {
        flat: true
        padding: 6
        contentItem: Label {
            text: parent.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppTheme.text.labelLarge.fontWith(13, 600)
            color: AppTheme.colors.primary
        }
        background: Rectangle {
            radius: 8
            color: parent.down ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
                   : parent.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.06) : "transparent"
        }
    }

    Label {
        objectName: "entryTitle"
        Layout.fillWidth: true
        text: details.strongsId
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: AppTheme.text.titleLarge.fontWith(22, 800)
        color: AppTheme.colors.onSurface
    }

    Section { objectName: "sectionLemma"; heading: AppMessages.t("strongs_original_word"); value: details.detailsState.lemma }
    Section { objectName: "sectionTransliteration"; heading: AppMessages.t("strongs_transliteration"); value: details.detailsState.transliteration }
    Section { objectName: "sectionPronunciation"; heading: AppMessages.t("strongs_pronunciation"); value: details.detailsState.pronunciation }
    ProgressBar {
        objectName: "lexiconLoading"
        Layout.fillWidth: true
        visible: details.detailsState.lexiconLoading
        indeterminate: true
        implicitHeight: 3
    }
    Section { objectName: "sectionDefinition"; heading: AppMessages.t("strongs_definition"); value: details.detailsState.definition }
    Section { objectName: "sectionAdditional"; heading: AppMessages.t("strongs_additional_definition"); value: details.detailsState.additionalDefinition }
    Section { objectName: "sectionDerivation"; heading: AppMessages.t("strongs_word_origin"); value: details.detailsState.derivation }
    Flow {
        objectName: "relatedIds"
        Layout.fillWidth: true
        visible: details.detailsState.related.count > 0
        spacing: 8
        Repeater {
            model: details.detailsState.related
            AppFilterChip {
                required property string name
                objectName: "related-" + name
                text: name
                onClicked: details.openRelated(name)
            }
        }
    }
    Section { objectName: "sectionKjv"; heading: AppMessages.t("strongs_kjv_translations"); value: details.detailsState.kjvTranslations }

    // ---- occurrences ----

    BusyIndicator {
        objectName: "occurrencesLoading"
        Layout.alignment: Qt.AlignHCenter
        visible: details.detailsState.occurrencesLoading
        running: visible
    }
    TextButton {
        objectName: "occurrencesRetry"
        Layout.fillWidth: true
        visible: !details.detailsState.occurrencesLoading && details.detailsState.occurrencesFailed
        text: AppMessages.t("strongs_occurrences_failed")
        onClicked: details.detailsState.load()
    }
    ColumnLayout {
        objectName: "occurrences"
        Layout.fillWidth: true
        visible: !details.detailsState.occurrencesLoading && !details.detailsState.occurrencesFailed
        spacing: 10

        SectionHeading {
            objectName: "occurrencesHeading"
            text: details.detailsState.occurrencesHeading
            font: AppTheme.text.titleSmall.fontWith(15, 800)
            color: AppTheme.colors.onSurface
        }
        Row {
            objectName: "languageChoice"
            spacing: 0
            Repeater {
                model: [{ code: "amh", label: AppMessages.t("strongs_language_amharic"), name: "languageAmh" },
                        { code: "eng", label: AppMessages.t("strongs_language_english"), name: "languageEng" },
                        { code: "both", label: AppMessages.t("strongs_language_both"), name: "languageBoth" }]
                AbstractButton {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool selected: details.detailsState.language === modelData.code
                    objectName: modelData.name
                    implicitWidth: segmentLabel.implicitWidth + 32
                    implicitHeight: 34
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: selected
                    Accessible.name: modelData.label
                    onClicked: details.detailsState.language = modelData.code
                    background: Rectangle {
                        radius: 8
                        color: segment.selected ? AppTheme.colors.secondaryContainer : "transparent"
                        border.width: 1
                        border.color: AppTheme.colors.outline
                    }
                    contentItem: Label {
                        id: segmentLabel
                        text: (segment.selected ? "✓ " : "") + segment.modelData.label
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: AppTheme.text.labelLarge.fontWith(13, segment.selected ? 700 : 500)
                        color: segment.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                    }
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: AppMessages.t("strongs_occurrences_hint")
            wrapMode: Text.Wrap
            font: AppTheme.text.bodySmall.fontWith(12, 400)
            color: AppTheme.colors.onSurfaceVariant
        }
        Label {
            objectName: "occurrencesEmpty"
            Layout.fillWidth: true
            visible: details.detailsState.occurrenceCount === 0
            text: AppMessages.t("strongs_no_occurrences")
            wrapMode: Text.Wrap
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        Repeater {
            objectName: "occurrenceCards"
            model: details.detailsState.occurrences
            // The model builds new cards when the language changes (each card is keyed by it).
            OccurrenceVerse {
                Layout.fillWidth: true
                occurrence: model.occurrence
                language: details.detailsState.language
                navigateHandler: details.navigateHandler
                onVerseOpened: details.verseOpened()
            }
        }
        TextButton {
            objectName: "showMore"
            visible: details.detailsState.hasMore
            text: details.detailsState.showMoreLabel
            onClicked: details.detailsState.showMore()
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 6
        implicitHeight: 1
        color: AppTheme.colors.outlineVariant
    }
    TextButton {
        objectName: "lexiconCredit"
        Layout.fillWidth: true
        text: details.detailsState.creditLine()
        onClicked: sourcesDialog.open()
    }
    Label {
        objectName: "lexiconFailed"
        Layout.fillWidth: true
        visible: details.detailsState.lexiconFailed
        text: details.detailsState.lexiconFailedText()
        wrapMode: Text.Wrap
        font: AppTheme.text.bodySmall.fontWith(12, 500)
        color: AppTheme.colors.error
    }

    Dialog {
        id: sourcesDialog
        objectName: "dictionarySources"
        parent: Controls.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(560, (parent ? parent.width : 560) - 48)
        height: Math.min(480, (parent ? parent.height : 480) - 48)
        modal: true
        title: AppMessages.t("strongs_sources_title")
        contentItem: ScrollView {
            clip: true
            TextArea {
                objectName: "dictionarySourcesText"
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: sourcesDialog.visible ? details.detailsState.noticeText() : ""
                color: AppTheme.colors.onSurface
                background: null
            }
        }
        footer: DialogButtonBox {
            AppButton { objectName: "dictionarySourcesClose"; text: AppMessages.t("common_close"); flat: true; onClicked: sourcesDialog.close() }
        }
    }
}
