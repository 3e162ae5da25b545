import QtQuick
import Veltrane

// The colours the reading-plan views give meaning to: done days, the undo of a day, group badges.
QtObject {
    readonly property color done: "#43A047"
    readonly property color doneTint: BibleGlass.withOpacity(done, 0.12)
    readonly property color undo: "#FB8C00"
    readonly property color community: "#8E24AA"
    readonly property color friends: "#00897B"
    readonly property color abandon: AppTheme.colors.error
}
