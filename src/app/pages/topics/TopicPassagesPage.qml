import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One topic's passages, read once from the version selected when the page opened: a card per
// reference with its first verse, expanded to every verse and "Open chapter".
Rectangle {
    id: passagesPage
    objectName: "topicPassagesPage"

    property MainProvider provider: null
    property int topicIndex: -1
    property string language: "en"
    property var backHandler: null
    property var openVerseHandler: null

    readonly property alias passagesState: passagesState
    function tr(key) { return AppMessages.lookup(passagesPage.language === "am" ? "am" : "en", key) }

    color: ColorProvider.glassUiEnabled ? "transparent" : AppTheme.scaffoldBackground

    TopicPassagesState {
        id: passagesState
        provider: passagesPage.provider
        topicIndex: passagesPage.topicIndex
        language: passagesPage.language
        Component.onCompleted: load()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            AppIconButton {
                objectName: "topicPassagesBack"
                visible: passagesPage.backHandler !== null
                iconName: "chevron_left"
                iconSize: 28
                tint: AppTheme.colors.onSurface
                tip: AppMessages.t("common_back")
                onClicked: passagesPage.backHandler()
            }
            Label {
                objectName: "topicPassagesTitle"
                Layout.fillWidth: true
                text: passagesState.title
                textFormat: Text.PlainText
                font: AppTheme.text.titleLarge.font
                color: AppTheme.colors.onSurface
                elide: Text.ElideRight
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: passagesState.isLoading
                running: visible
            }
            Column {
                objectName: "topicPassagesFailed"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: passagesState.loadFailed && !passagesState.isLoading
                spacing: 12
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    // The same text in both languages, as the retry button's.
                    text: AppMessages.t("topics_passages_failed")
                    color: AppTheme.colors.onSurface
                }
                AppButton {
                    objectName: "topicPassagesRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppMessages.t("common_retry")
                    onClicked: passagesState.load()
                }
            }

            ListView {
                id: list
                objectName: "topicPassagesList"
                anchors.fill: parent
                visible: !passagesState.isLoading && !passagesState.loadFailed
                clip: true
                spacing: 8
                model: passagesState.passages
                header: Label {
                    objectName: "topicPassagesVersion"
                    width: list.width
                    leftPadding: 16
                    topPadding: 4
                    bottomPadding: 8
                    text: passagesState.versionName
                    font: AppTheme.text.labelLarge.font
                    color: AppTheme.colors.primary
                }
                footer: Item { width: 1; height: 16 }
                delegate: AbstractButton {
                    id: card
                    required property int index
                    required property string reference
                    required property bool available
                    required property string firstText
                    required property var verseLines
                    required property string book
                    required property int chapter
                    required property int verse
                    property bool expanded: false
                    objectName: "topicPassage" + index
                    x: 12
                    width: list.width - 24
                    implicitHeight: body.implicitHeight + 24
                    onClicked: expanded = !expanded
                    background: Rectangle {
                        radius: 14
                        color: ColorProvider.glassUiEnabled ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
                        border.width: 1
                        border.color: AppTheme.colors.outlineVariant
                    }
                    ColumnLayout {
                        id: body
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "topicPassageReference"
                                Layout.fillWidth: true
                                text: card.reference
                                textFormat: Text.PlainText
                                font: AppTheme.text.titleSmall.fontWith(0, 700)
                                color: AppTheme.colors.onSurface
                            }
                            AppIcon {
                                name: card.expanded ? "expand_less" : "expand_more"
                                size: 20
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                        Label {
                            objectName: "topicPassageSubtitle"
                            font: AppTheme.text.bodyMedium.font
                            Layout.fillWidth: true
                            visible: !card.expanded
                            text: card.available ? card.firstText : passagesPage.tr("topics_not_available")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Repeater {
                            model: card.expanded ? card.verseLines : []
                            TextEdit {
                                required property string modelData
                                Layout.fillWidth: true
                                text: modelData
                                textFormat: TextEdit.PlainText
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font: AppTheme.text.bodyMedium.font
                                color: AppTheme.colors.onSurface
                            }
                        }
                        AppButton {
                            objectName: "topicOpenChapter"
                            visible: card.expanded && card.available
                            flat: true
                            text: passagesPage.tr("topics_open_chapter")
                            onClicked: if (passagesPage.openVerseHandler)
                                           passagesPage.openVerseHandler(card.book, card.chapter, card.verse)
                        }
                    }
                }
            }
        }
    }
}
