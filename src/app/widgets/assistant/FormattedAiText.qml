import QtQuick
import Veltrane

// An assistant answer in its chat bubble: one read-only, selectable text whose document AiAnswerDocument
// fills from the answer's light markup (headings, list items, bold runs). The answer is never read as
// HTML; copying a selection copies the text shown.
TextEdit {
    id: answerText
    objectName: "formattedAiText"

    property string content

    readOnly: true
    selectByMouse: true
    selectByKeyboard: true
    persistentSelection: false
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: AppTheme.colors.onSurface
    selectionColor: BibleGlass.withOpacity(AppTheme.colors.primary, 0.3)
    selectedTextColor: AppTheme.colors.onSurface
    font.pixelSize: 15

    AiAnswerDocument {
        document: answerText.textDocument
        content: answerText.content
        textColor: AppTheme.colors.onSurface
        headingColor: AppTheme.colors.primary
    }
}
