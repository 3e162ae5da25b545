import QtQuick
import Veltrane

// The passage chat on its own, for the chat view tests: shown with two verses and the related
// passages the test gives; `pageShown` false closes it (the page goes away with its state).
Item {
    id: harness
    width: 420
    height: 760

    property bool pageShown: true
    property bool hideClose: false
    property var passages: []
    property int closes: 0

    function pageState() { return loader.item ? loader.item.pageState : null }

    Loader {
        id: loader
        anchors.fill: parent
        active: harness.pageShown
        sourceComponent: AiChatPage {
            verses: [{ text: "For God so loved the world," }, { text: "that he gave his only Son." }]
            referenceLabel: "John 3:16–17"
            versionId: "KJV"
            groundedPassages: harness.passages
            hideClose: harness.hideClose
            closeHandler: () => harness.closes += 1
        }
    }
    MessageHostView { anchors.fill: parent }
}
