import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The topics browser inside the search page: the built-in topics narrowed by a search text, kind and
// letter, in the language chosen in its menu (else the selected version's). A card shows the topic's
// passages in place of the list.
Rectangle {
    id: topicsPage
    objectName: "topicsPage"

    property MainProvider provider: null
    // Leaves the browser.
    property var backHandler: null
    // Opens a passage's first verse in the reader (book as the version spells it, chapter, verse).
    property var openVerseHandler: null

    readonly property alias topicsState: topicsState
    function tr(key, params) { return AppMessages.lookup(topicsState.isAmharic ? "am" : "en", key, params) }

    color: ColorProvider.glassUiEnabled ? "transparent" : AppTheme.scaffoldBackground

    TopicsPageState {
        id: topicsState
        provider: topicsPage.provider
    }

    Loader {
        anchors.fill: parent
        active: topicsState.selectedTopicIndex >= 0
        sourceComponent: TopicPassagesPage {
            provider: topicsPage.provider
            topicIndex: topicsState.selectedTopicIndex
            language: topicsState.selectedTopicLanguage
            backHandler: function() { topicsState.clearSelectedTopic() }
            openVerseHandler: topicsPage.openVerseHandler
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: topicsState.selectedTopicIndex < 0
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            AppIconButton {
                objectName: "topicsBackButton"
                iconName: "chevron_left"
                iconSize: 28
                tint: AppTheme.colors.onSurface
                tip: AppMessages.t("common_back")
                onClicked: if (topicsPage.backHandler) topicsPage.backHandler()
            }
            Label {
                Layout.fillWidth: true
                text: topicsPage.tr("topics_title")
                font: AppTheme.text.titleLarge.font
                color: AppTheme.colors.onSurface
                elide: Text.ElideRight
            }
            AppIconButton {
                id: languageButton
                objectName: "topicsLanguageButton"
                iconName: "translate"
                tip: AppMessages.t("topics_language_tip")
                onClicked: languageMenu.popup(languageButton, 0, languageButton.height)
                Menu {
                    id: languageMenu
                    Repeater {
                        model: [{ code: "am", name: "አማርኛ" }, { code: "ti", name: "ትግርኛ" },
                                { code: "om", name: "Afaan Oromoo" }, { code: "en", name: "English" }]
                        MenuItem {
                            required property var modelData
                            objectName: "topicsLanguage_" + modelData.code
                            text: modelData.name
                            checkable: true
                            checked: topicsState.language === modelData.code
                            onTriggered: topicsState.topicLanguage = modelData.code
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "topicsLoading"
                anchors.centerIn: parent
                visible: topicsState.isLoading
                running: visible
            }

            Column {
                objectName: "topicsFailed"
                anchors.centerIn: parent
                visible: topicsState.loadFailed
                spacing: 12
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    objectName: "topicsFailedText"
                    // The same text in both languages, as the retry button's.
                    text: AppMessages.t("topics_failed")
                    color: AppTheme.colors.onSurface
                }
                AppButton {
                    objectName: "topicsRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: AppMessages.t("common_retry")
                    onClicked: topicsState.retry()
                }
            }

            ListView {
                id: list
                objectName: "topicsList"
                anchors.fill: parent
                visible: !topicsState.isLoading && !topicsState.loadFailed
                clip: true
                spacing: 8
                model: topicsState.topics
                onMovementStarted: Qt.inputMethod.hide()
                header: TopicsListHeader {
                    width: list.width
                    topicsState: topicsPage.topicsState
                    tr: topicsPage.tr
                }
                footer: Item {
                    width: list.width
                    height: list.count === 0 ? none.implicitHeight : 0
                    Label {
                        id: none
                        objectName: "topicsNone"
                        width: parent.width
                        visible: list.count === 0
                        topPadding: 32
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: topicsPage.tr("topics_none") + "\n" + topicsPage.tr("topics_none_text")
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
                delegate: AbstractButton {
                    id: card
                    required property int index
                    required property string name
                    required property int type
                    required property int referenceCount
                    required property string tags
                    objectName: "topicCard" + index
                    x: 12
                    width: list.width - 24
                    implicitHeight: cardRow.implicitHeight + 24
                    onClicked: topicsState.selectTopic(index)
                    background: Rectangle {
                        radius: 14
                        color: ColorProvider.glassUiEnabled ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
                        border.width: 1
                        border.color: AppTheme.colors.outlineVariant
                    }
                    RowLayout {
                        id: cardRow
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                        spacing: 12
                        AppIcon {
                            Layout.alignment: Qt.AlignTop
                            name: card.type === 1 ? "label" : "auto_stories"
                            size: 22
                            color: AppTheme.colors.primary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                objectName: "topicName"
                                Layout.fillWidth: true
                                text: card.name
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: AppTheme.text.titleMedium.fontWith(0, 700)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                Layout.fillWidth: true
                                text: card.referenceCount + " " + topicsPage.tr("topics_passages")
                                      + (card.tags !== "" ? " · " + card.tags : "")
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: AppTheme.text.bodySmall.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }
}
