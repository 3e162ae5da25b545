import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One verse in which a Strong's number occurs: its reference (tap to open), open, copy and share
// buttons, and its text in Amharic, English or both once both texts have loaded.
Rectangle {
    id: card
    objectName: "occurrenceCard"

    property var occurrence: ({})
    property string language: "amh"
    // Called with a study key ("Jhn.3.16") to open the verse; without one the verse opens in the reader.
    property var navigateHandler: null

    readonly property alias cardState: cardState

    signal verseOpened()

    OccurrenceVerseState {
        id: cardState
        occurrence: card.occurrence
        language: card.language
        mainProvider: MainProvider
        hasNavigateCallback: card.navigateHandler !== null
        onNavigateRequested: key => card.navigateHandler(key)
    }

    function open() {
        cardState.navigateTo()
        card.verseOpened()
    }

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHighest, 0.6)
    border.width: 1
    border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.7)

    component VerseText: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurface
        selectionColor: BibleGlass.withOpacity(AppTheme.colors.primary, 0.3)
        selectedTextColor: AppTheme.colors.onSurface
    }
    component SmallLabel: Label {
        textFormat: Text.PlainText
        font: AppTheme.text.labelSmall.fontWith(11, 700)
        color: AppTheme.colors.primary
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "occurrenceReference"
                Layout.fillWidth: true
                text: cardState.referenceLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.text.titleSmall.fontWith(0, 700)
                color: AppTheme.colors.primary
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.open()
                }
            }
            AppIconButton { objectName: "occurrenceOpen"; iconName: "open_in_new"; iconSize: 18; tip: AppMessages.t("strongs_open_verse"); onClicked: card.open() }
            AppIconButton { objectName: "occurrenceCopy"; iconName: "content_copy"; iconSize: 18; tip: AppMessages.t("strongs_copy"); onClicked: cardState.copyVerse() }
            AppIconButton { objectName: "occurrenceShare"; iconName: "share"; iconSize: 18; tip: AppMessages.t("strongs_share"); onClicked: cardState.shareVerse() }
        }

        Label {
            objectName: "occurrenceLoading"
            visible: !cardState.loaded
            text: cardState.loadingText()
            font.family: AppTheme.text.bodyMedium.font.family
            font.pixelSize: AppTheme.text.bodyMedium.size
            font.italic: true
            color: AppTheme.colors.onSurfaceVariant
        }
        SmallLabel { visible: cardState.loaded && cardState.showsLabels && cardState.showsAmharic; text: AppMessages.t("strongs_language_amharic") }
        VerseText {
            objectName: "occurrenceAmharic"
            visible: cardState.loaded && cardState.showsAmharic
            text: cardState.amharicBlock
        }
        SmallLabel { visible: cardState.loaded && cardState.showsLabels && cardState.showsEnglish; text: AppMessages.t("strongs_kjv_label") }
        VerseText {
            objectName: "occurrenceEnglish"
            visible: cardState.loaded && cardState.showsEnglish
            text: cardState.englishBlock
        }
    }
}
