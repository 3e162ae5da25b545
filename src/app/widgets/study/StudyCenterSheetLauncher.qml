import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// Opens the study center as a modal bottom sheet over the window of `context`:
//
//     launcher.showStudyCenterSheet(item, key => ..., MainProvider, verse, comparisonVerses, initialTab)
//
// It returns the sheet at once; the sheet's `closed` signal tells when it has gone. The reader's
// compare action shows the comparison alone in the same kind of sheet (showCompareVersionsSheet).
QtObject {
    id: launcher

    readonly property Component sheetComponent: Component {
        Popup {
            id: popup
            objectName: "studyCenterModal"

            property Item root
            property MainProvider mainProvider
            property var verse
            property var comparisonVerses: []
            property int initialTab: 0
            property var navigateHandler: null
            readonly property alias studyCenter: center
            readonly property bool glass: ColorProvider.glassUiEnabled
            readonly property real cornerRadius: glass ? 28 : 24

            parent: root
            modal: true
            dim: true
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            padding: 0
            width: root ? Math.min(root.width, 1200) : 0
            height: root ? root.height * 0.85 : 0
            x: root ? (root.width - width) / 2 : 0
            y: root ? root.height - height : 0

            T.Overlay.modal: Rectangle {
                color: popup.glass ? BibleGlass.modalBarrier : AppTheme.components.bottomSheet.barrierColor
            }
            background: Item {
                Rectangle {
                    anchors.fill: parent
                    visible: !popup.glass
                    color: AppTheme.colors.surface
                    radius: popup.cornerRadius
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: popup.cornerRadius
                        color: parent.color
                    }
                }
                GlassModalSurface {
                    anchors.fill: parent
                    visible: popup.glass
                    borderRadius: popup.cornerRadius
                    topCornersOnly: true
                    blurSource: popup.root
                }
            }
            contentItem: StudyCenterSheet {
                id: center
                clip: true
                mainProvider: popup.mainProvider
                verse: popup.verse
                comparisonVerses: popup.comparisonVerses
                initialTab: popup.initialTab
                navigateHandler: popup.navigateHandler
                onDismissRequested: popup.close()
            }
            onClosed: destroy()
        }
    }

    readonly property Component compareComponent: Component {
        Popup {
            id: comparePopup
            objectName: "compareVersionsModal"

            property Item root
            property MainProvider mainProvider
            property var verses: []

            parent: root
            modal: true
            dim: true
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            padding: 0
            width: root ? Math.min(root.width, 1200) : 0
            height: root ? root.height * 0.85 : 0
            x: root ? (root.width - width) / 2 : 0
            y: root ? root.height - height : 0
            T.Overlay.modal: Rectangle {
                color: ColorProvider.glassUiEnabled ? BibleGlass.modalBarrier : AppTheme.components.bottomSheet.barrierColor
            }
            background: Rectangle {
                color: AppTheme.colors.surface
                radius: 24
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 24
                    color: parent.color
                }
            }
            contentItem: CompareVersionsContent {
                mainProvider: comparePopup.mainProvider
                verses: comparePopup.verses
                onDismissRequested: comparePopup.close()
            }
            onClosed: destroy()
        }
    }

    function showCompareVersionsSheet(context, mainProvider, verses) {
        const root = rootOf(context)
        if (!root || !verses || verses.length === 0)
            return null
        const sheet = compareComponent.createObject(root, { root: root, mainProvider: mainProvider, verses: verses })
        sheet.open()
        return sheet
    }

    // The window's top view.
    function rootOf(context) {
        let root = context
        while (root && root.parent && root.parent.parent)
            root = root.parent
        return root
    }

    function showStudyCenterSheet(context, onNavigate, mainProvider, verse, comparisonVerses, initialTab) {
        const root = rootOf(context)
        if (!root || !verse)
            return null
        const sheet = sheetComponent.createObject(root, {
            root: root, mainProvider: mainProvider, verse: verse, comparisonVerses: comparisonVerses || [],
            initialTab: initialTab || 0, navigateHandler: onNavigate })
        sheet.open()
        return sheet
    }
}
