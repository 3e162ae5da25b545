import QtQuick
import QtQuick.Templates as T

// Escape closes the sheet this lies in, whatever holds the keys: a drawer that a drag must not move
// (not interactive) leaves Escape alone. Declared in the sheet's content:
//
//     EscapeCloses { sheet: sheet }
Shortcut {
    required property T.Popup sheet

    sequence: "Escape"
    enabled: sheet.visible
    onActivated: sheet.close()
}
