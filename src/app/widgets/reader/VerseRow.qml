import QtQuick
import Veltrane

// One verse row of a chapter list: the number (or a drop-cap chapter number over verse 1), the text
// with its spans, the selection tint, the user's mark in the chosen look, the audio outline, and the
// note and cross-reference icons. A long press asks for the marked-verse style popup. The row registers itself under its key so that a jump can find it.
Item {
    id: row

    property var verse
    property string rowKey
    property string numberText
    property string dropCap
    property string language: "en"
    property real fontSize: 18
    property real lineSpacing: 1.5
    property bool isSelected: false
    property color highlightColor: "transparent"
    property bool hasCrossReferences: false
    property bool hasNote: false
    property bool isAudioActive: false
    property bool isDesktopLayout: false

    // The look settings (ColorProvider when there is one).
    property int markedStyle: ColorProvider ? ColorProvider.markedVerseStyle : Appearance.Highlighter
    property bool includeNumber: ColorProvider ? ColorProvider.markedVerseIncludesNumber : false
    property bool redLetters: ColorProvider ? ColorProvider.redLetterEnabled : false

    signal tapped()
    signal crossReferenceTapped()
    signal noteTapped()
    // A long press, at that point of the window: the marked-verse style popup.
    signal styleRequested(real windowX, real windowY)

    readonly property color primary: AppTheme.colors.primary
    readonly property color textColour: isSelected ? primary : AppTheme.colors.onSurface
    readonly property bool marked: highlightColor.a > 0
    readonly property color markColour: VerseRowLook.rowMarkColour(highlightColor, AppTheme.colors.surface)
    readonly property bool atRest: selectionProgress === 0
    readonly property bool boxLook: markedStyle === Appearance.Rounded || markedStyle === Appearance.Rectangle
    readonly property real boxRadius: markedStyle === Appearance.Rounded ? 24 : 6
    readonly property color numberColour: marked && includeNumber && markedStyle === Appearance.TextOnly ? markColour : primary
    readonly property string numberPrefix: dropCap.length > 0 ? numberText + " " : ""

    // The tint fades in and out on a change of selection; a row made selected starts at rest.
    property real selectionProgress: 0
    NumberAnimation {
        id: selectionFade
        target: row
        property: "selectionProgress"
        duration: 220
    }
    onIsSelectedChanged: {
        selectionFade.stop() // a selection undone before its fade has run ends where it began
        const end = isSelected ? 1 : 0
        if (selectionProgress === end)
            return
        selectionFade.to = end
        selectionFade.easing.type = isSelected ? Easing.OutQuad : Easing.InQuad
        selectionFade.restart()
    }

    implicitHeight: content.implicitHeight + 8 + (isDesktopLayout ? 12 : 0)
    Component.onCompleted: {
        selectionFade.stop()
        selectionProgress = isSelected ? 1 : 0
        VerseNavigation.registerRow(rowKey, row)
    }

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        anchors.topMargin: row.isDesktopLayout ? 6 : 0
        anchors.bottomMargin: row.isDesktopLayout ? 6 : 0
        radius: 10
        color: row.isAudioActive ? Qt.alpha(row.primary, 0.18) : Qt.alpha(row.primary, 0.12 * row.selectionProgress)
        border.width: row.isAudioActive ? 1 : 0
        border.color: Qt.alpha(row.primary, 0.65)
    }

    // The mark box around the text, or around number and text (always so with a drop cap); made only
    // on a marked row.
    Loader {
        active: row.marked && row.boxLook
        visible: row.atRest
        sourceComponent: Rectangle {
            objectName: "markBox"
            readonly property bool aroundNumber: row.includeNumber || row.dropCap.length > 0
            readonly property Item around: aroundNumber ? content : verseText
            // Follows the row's layout (the number column is sized after the text).
            x: content.x + (aroundNumber ? 0 : textHolder.x) - 6
            y: content.y - 2
            width: around.width + 12
            height: content.height + 4
            radius: row.boxRadius
            color: row.markColour
        }
    }

    Row {
        id: content
        x: 12
        y: 4 + (row.isDesktopLayout ? 6 : 0)
        width: row.width - 24
        spacing: 8

        // Made only on the row that has one.
        Loader {
            id: dropCapLoader
            active: row.dropCap.length > 0
            visible: active
            sourceComponent: Text {
                objectName: "dropCap"
                text: row.dropCap
                // On the mark box (which always holds the drop cap) it reads as text on a filled surface.
                color: row.marked && row.boxLook && row.atRest ? AppTheme.onColor(row.markColour) : row.primary
                font.pixelSize: Math.max(42, Math.min(58, row.fontSize * 2.8))
                font.weight: 700
                font.letterSpacing: -0.5
                lineHeight: 0.92
            }
        }

        Column {
            id: numberColumn
            visible: row.dropCap.length === 0
            Rectangle {
                readonly property bool pill: row.marked && row.atRest && row.includeNumber && row.markedStyle === Appearance.Highlighter
                width: number.implicitWidth + (pill ? 10 : 0)
                height: number.implicitHeight
                radius: height / 2
                color: pill ? row.markColour : "transparent"
                Text {
                    id: number
                    objectName: "verseNumber"
                    anchors.centerIn: parent
                    text: row.numberText
                    color: row.numberColour
                    font.pixelSize: row.fontSize * 0.85
                    font.weight: 800
                    lineHeight: 1.2
                }
            }
            NoteIcon {
                active: row.hasNote && row.dropCap.length === 0
            }
        }

        Item {
            id: textHolder
            width: verseText.width
            height: verseText.height + (dropCapNote.item ? dropCapNote.height : 0)
            VerseTextItem {
                id: verseText
                objectName: "verseText"
                width: content.width - (row.dropCap.length > 0 ? dropCapLoader.implicitWidth : numberColumn.width) - content.spacing
                height: implicitHeight
                font.pixelSize: row.fontSize
                lineHeight: row.lineSpacing
                color: row.textColour
                linkIcon: row.hasCrossReferences
                linkIconColor: row.primary
                spans: VerseRowLook.rowSpans(row.verse, row.language, row.isSelected, row.marked,
                                             row.markedStyle === Appearance.TextOnly, row.redLetters, row.textColour,
                                             AppTheme.isDark, row.primary, row.markColour, row.numberPrefix, row.numberColour)
                highlightColor: row.marked && row.atRest && row.markedStyle === Appearance.Highlighter ? row.markColour : "transparent"
                highlightStartOffset: row.dropCap.length > 0 && !row.includeNumber ? row.numberPrefix.length : 0
            }
            // With a drop cap the note icon goes below the text.
            NoteIcon {
                id: dropCapNote
                y: verseText.height
                active: row.hasNote && row.dropCap.length > 0
            }
        }
    }

    // Made only on a row with a note.
    component NoteIcon: Loader {
        sourceComponent: noteIcon
    }
    Component {
        id: noteIcon
        AppIcon {
            objectName: "noteIcon"
            name: "sticky_note_2"
            size: row.fontSize + 2
            color: Qt.alpha(AppTheme.colors.secondary, 0.9)
            TapHandler { onTapped: row.noteTapped() }
        }
    }

    TapHandler {
        id: rowTap
        // A tap on the cross-reference mark opens the references only: a selection's toolbar would
        // lie over them.
        onTapped: point => {
            if (row.hasCrossReferences && verseText.isOnLinkIcon(verseText.mapFromItem(row, point.position)))
                row.crossReferenceTapped()
            else
                row.tapped()
        }
        onLongPressed: row.styleRequested(rowTap.point.scenePosition.x, rowTap.point.scenePosition.y)
    }
}
