import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The reader's chapter as a plain list of verse texts, until the chapter view takes its place. It
// follows and reports the chapter's scroll position through `controller`, and reports its vertical
// scrolling for the chrome.
ListView {
    id: list

    property string chapterKey
    property var texts: []
    property real fontSize: 16
    property QtObject controller: null
    signal verseTapped(int row)
    signal scrolled(real delta, real offset, bool outOfRange)

    model: texts
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // A new chapter (or a controller attached anew) starts at the controller's offset.
    onControllerChanged: restoreOffset()
    onChapterKeyChanged: restoreOffset()
    function restoreOffset() {
        if (!controller)
            return
        controller.attached = true
        restoring = true
        Qt.callLater(() => {
            if (list.controller)
                list.contentY = list.originY + Math.min(list.controller.offset,
                                                        Math.max(0, list.contentHeight - list.height))
            restoring = false
        })
    }
    // Moves asked for elsewhere (the split view's other pane).
    Connections {
        target: list.controller
        function onOffsetChanged() {
            if (!list.restoring && Math.abs(list.contentY - list.originY - list.controller.offset) > 0.5)
                list.contentY = list.originY + list.controller.offset
        }
    }
    Component.onDestruction: if (controller) controller.attached = false

    property bool restoring: false
    property real lastY: 0
    onContentYChanged: {
        const offset = contentY - originY
        if (controller && !restoring)
            controller.offset = offset
        if (moving)
            scrolled(contentY - lastY, offset, offset < 0 || offset > Math.max(0, contentHeight - height))
        lastY = contentY
    }

    header: Label {
        width: list.width
        padding: 16
        text: list.chapterKey
        font.pixelSize: list.fontSize * 1.3
        font.weight: Font.DemiBold
        color: AppTheme.colors.onSurface
    }

    delegate: Label {
        required property string modelData
        required property int index
        width: ListView.view.width
        leftPadding: 20
        rightPadding: 20
        topPadding: 4
        bottomPadding: 4
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: modelData
        font.family: FontProvider ? FontProvider.fontFamily : font.family
        font.pixelSize: list.fontSize
        lineHeight: 1.3
        color: AppTheme.colors.onSurface
        TapHandler {
            onTapped: list.verseTapped(index)
        }
    }
}
