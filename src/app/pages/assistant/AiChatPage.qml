import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// The passage chat: questions about the selected verses answered in a conversation. From the top: a
// handle, the header (title, reference, history, about, clear, close), the response language, the
// passage with its related passages, then the suggestions or the conversation, and the question field.
// Its texts follow the page's response language (AiChatPageState.text), not the interface language.
//
// The host gives the passage and, where the page is embedded, `closeHandler`; without one Close asks
// the host to go (`closeRequested`). `hideClose` leaves Close out. In a frame that has its own header
// (`framed`: the reader's tool panel, which names the tool and the passage and closes it), the page
// shows no header of its own, only its history, about and clear buttons.
Item {
    id: page
    objectName: "aiChatPage"

    property var verses: []
    property string referenceLabel
    property string versionId
    property var groundedPassages: []
    property var closeHandler: null
    property bool hideClose: false
    property bool framed: false
    // Rounds the page's surface where a sheet with round corners holds it.
    property real cornerRadius: 0

    signal closeRequested()

    readonly property alias pageState: chatState

    // (Reading the language makes every binding that calls t follow it.)
    function t(key, params) { return chatState.responseLanguage.length > 0 ? chatState.text(key, params || {}) : "" }
    function close() {
        if (typeof closeHandler === "function")
            closeHandler()
        else
            closeRequested()
    }
    function send(text) {
        if (chatState.sendMessage(text))
            input.text = ""
    }

    AiChatPageState {
        id: chatState
        verses: page.verses
        referenceLabel: page.referenceLabel
        versionId: page.versionId
        groundedPassages: page.groundedPassages
        onScrollToBottomRequested: scroller.request()
    }

    Rectangle { anchors.fill: parent; radius: page.cornerRadius; color: AppTheme.colors.surface }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            visible: !page.framed
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            implicitWidth: 40
            implicitHeight: 4
            radius: 2
            color: BibleGlass.withOpacity(AppTheme.colors.onSurfaceVariant, 0.4)
        }

        // Header (in a frame with a header of its own: the buttons alone).
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Layout.topMargin: 6
            spacing: 10
            AppIcon { visible: !page.framed; name: "auto_awesome"; size: 22; color: AppTheme.colors.primary }
            Item { visible: page.framed; Layout.fillWidth: true }
            ColumnLayout {
                objectName: "aiChatHeading"
                visible: !page.framed
                Layout.fillWidth: true
                // Clear of the title's descenders.
                spacing: 4
                // Cut rather than widening the page: a narrow tool panel holds the header's four buttons.
                Label {
                    Layout.fillWidth: true
                    text: page.t("ai_chat_title")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "aiChatReference"
                    Layout.fillWidth: true
                    text: page.referenceLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            AppIconButton {
                objectName: "aiHistoryButton"
                iconName: "history"
                tip: page.t("ai_history_tooltip")
                onClicked: historySheet.openSheet()
            }
            AppIconButton {
                objectName: "aiAboutButton"
                iconName: "info"
                tip: page.t("ai_about_title")
                onClicked: noticeDialog.open()
            }
            AppIconButton {
                objectName: "aiClearButton"
                visible: chatState.messages.count > 0
                enabled: !chatState.isLoading
                iconName: "delete"
                tip: page.t("ai_clear_tooltip")
                onClicked: chatState.clearConversation()
            }
            AppIconButton {
                objectName: "aiCloseButton"
                visible: !page.hideClose && !page.framed
                iconName: "close"
                tip: AppMessages.lookup(chatState.responseLanguage, "action_close")
                onClicked: page.close()
            }
        }

        // Response language.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8
            Repeater {
                model: [{ code: "am", name: page.t("ai_language_amharic"), badge: "AM" },
                        { code: "en", name: page.t("ai_language_english"), badge: "EN" }]
                delegate: AbstractButton {
                    id: option
                    required property var modelData
                    readonly property bool selected: chatState.responseLanguage === modelData.code
                    objectName: "aiLanguage_" + modelData.code
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: 40
                    onClicked: chatState.setResponseLanguage(modelData.code)
                    background: Rectangle {
                        radius: 12
                        color: option.selected ? AppTheme.colors.surfaceContainerHighest : AppTheme.colors.surfaceContainerLow
                        border.width: option.selected ? 1 : 0
                        border.color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.4)
                        Behavior on color { ColorAnimation { duration: 180 } }
                    }
                    contentItem: RowLayout {
                        spacing: 8
                        Item { Layout.fillWidth: true }
                        Rectangle {
                            implicitWidth: 28
                            implicitHeight: 20
                            radius: 6
                            color: option.selected ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHigh
                            Behavior on color { ColorAnimation { duration: 180 } }
                            Label {
                                anchors.centerIn: parent
                                text: option.modelData.badge
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: option.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                            }
                        }
                        Label {
                            text: option.modelData.name
                            font.pixelSize: 14
                            font.weight: option.selected ? Font.Bold : Font.Normal
                            color: AppTheme.colors.onSurface
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }

        // The passage and its related passages.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: passageColumn.implicitHeight + 20
            radius: 12
            color: AppTheme.colors.surfaceContainerLow
            ColumnLayout {
                id: passageColumn
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 6
                Label {
                    objectName: "aiPassageText"
                    Layout.fillWidth: true
                    text: chatState.fullVerseText
                    textFormat: Text.PlainText
                    font.italic: true
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                }
                AbstractButton {
                    objectName: "aiPassagesToggle"
                    visible: page.groundedPassages.length > 0
                    Layout.fillWidth: true
                    implicitHeight: 30
                    onClicked: chatState.passagesExpanded = !chatState.passagesExpanded
                    contentItem: RowLayout {
                        spacing: 6
                        AppIcon { name: "check_circle"; size: 16; color: AppTheme.colors.primary }
                        Label {
                            objectName: "aiPassagesIncluded"
                            Layout.fillWidth: true
                            text: { chatState.responseLanguage; return chatState.passagesIncludedText(page.groundedPassages.length) }
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            text: page.t(chatState.passagesExpanded ? "ai_passages_hide" : "ai_passages_view")
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: AppTheme.colors.primary
                        }
                        AppIcon {
                            name: chatState.passagesExpanded ? "expand_less" : "expand_more"
                            size: 18
                            color: AppTheme.colors.primary
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                    implicitHeight: chatState.passagesExpanded ? Math.min(passageList.implicitHeight, page.height * 0.28) : 0
                    visible: implicitHeight > 0
                    clip: true
                    Behavior on implicitHeight { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                    Flickable {
                        anchors.fill: parent
                        contentHeight: passageList.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        Column {
                            id: passageList
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: page.groundedPassages
                                delegate: Column {
                                    required property var modelData
                                    width: passageList.width
                                    spacing: 2
                                    Label {
                                        width: parent.width
                                        text: modelData.reference
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.weight: Font.Bold
                                        color: AppTheme.colors.onSurface
                                    }
                                    TextEdit {
                                        width: parent.width
                                        text: modelData.text
                                        textFormat: TextEdit.PlainText
                                        readOnly: true
                                        selectByMouse: true
                                        wrapMode: TextEdit.Wrap
                                        font.pixelSize: 13
                                        color: AppTheme.colors.onSurfaceVariant
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 10
            implicitHeight: 1
            color: AppTheme.colors.outlineVariant
        }

        // The suggestions while nothing was asked, else the conversation.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: suggestions
                objectName: "aiSuggestions"
                anchors.fill: parent
                visible: chatState.messages.count === 0
                contentHeight: suggestionColumn.implicitHeight + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: suggestionColumn
                    x: 12
                    y: 12
                    width: suggestions.width - 24
                    spacing: 8
                    // Anchored rather than a RowLayout: a row keeps the wrapped label's height from
                    // the first pass at zero width and centres the button on it, far below the line.
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: Math.max(chooseLabel.implicitHeight, addQuestionButton.implicitHeight)
                        Label {
                            id: chooseLabel
                            objectName: "aiChooseQuestionLabel"
                            anchors.left: parent.left
                            anchors.right: addQuestionButton.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.t("ai_choose_question")
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        AppDialogButton {
                            id: addQuestionButton
                            objectName: "aiAddQuestionButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.t("ai_add_question_button")
                            onClicked: addDialog.openDialog()
                        }
                    }
                    Label {
                        visible: chatState.customQuestions.count > 0
                        text: page.t("ai_my_questions")
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: AppTheme.colors.onSurface
                    }
                    Repeater {
                        model: chatState.customQuestions
                        delegate: AiQuestionTile {
                            required property string questionText
                            required property int index
                            objectName: "aiCustomQuestion_" + index
                            Layout.fillWidth: true
                            question: questionText
                            iconName: "bookmark"
                            tinted: true
                            removeTip: page.t("ai_remove_question")
                            onChosen: page.send(question)
                            onRemoveRequested: chatState.removeCustomQuestion(question)
                        }
                    }
                    Repeater {
                        model: chatState.suggestedQuestions
                        delegate: AiQuestionTile {
                            required property string questionText
                            required property int index
                            objectName: "aiSuggestedQuestion_" + index
                            Layout.fillWidth: true
                            question: questionText
                            iconName: "chat_bubble_outline"
                            onChosen: page.send(question)
                        }
                    }
                    RowLayout {
                        objectName: "aiNotice"
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 8
                        AppIcon { Layout.alignment: Qt.AlignTop; name: "verified_user"; size: 18; color: AppTheme.colors.onSurfaceVariant }
                        Label {
                            Layout.fillWidth: true
                            text: page.t("ai_notice_short")
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }

            ListView {
                id: messageList
                objectName: "aiMessageList"
                anchors.fill: parent
                visible: chatState.messages.count > 0
                model: chatState.messages
                spacing: 10
                topMargin: 12
                bottomMargin: 12
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                onMovementStarted: scroller.following = false
                onContentHeightChanged: if (scroller.following) Qt.callLater(scroller.run)
                delegate: AiMessageBubble {
                    width: messageList.width
                    listWidth: messageList.width
                    loading: chatState.isLoading
                    isLast: index === messageList.count - 1
                    responseLanguage: chatState.responseLanguage
                    onCopyRequested: text => chatState.copyAnswer(text)
                    onRegenerateRequested: chatState.regenerateLastAnswer()
                    onRetryRequested: row => chatState.retryError(row)
                }
                footer: Item {
                    width: messageList.width
                    height: chatState.isLoading ? thinking.height + 10 : 0
                    Rectangle {
                        id: thinking
                        objectName: "aiThinking"
                        visible: chatState.isLoading
                        x: 12
                        y: 10
                        width: thinkingRow.implicitWidth + 28
                        height: thinkingRow.implicitHeight + 20
                        radius: 16
                        color: AppTheme.colors.surfaceContainerHigh
                        RowLayout {
                            id: thinkingRow
                            anchors.centerIn: parent
                            spacing: 10
                            BusyIndicator { implicitWidth: 20; implicitHeight: 20; running: chatState.isLoading }
                            Label {
                                text: page.t("ai_thinking")
                                font.italic: true
                                font.pixelSize: 14
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }

            // To the end of the conversation once the next frame is drawn, over 300 ms. It keeps to the
            // end while the last bubble grows (its answer is laid out after the scroll began) until the
            // reader moves the list.
            QtObject {
                id: scroller
                property bool following: false
                function request() {
                    following = true
                    Qt.callLater(scroller.run)
                }
                function run() {
                    if (!messageList.visible)
                        return
                    const end = Math.max(messageList.originY - messageList.topMargin,
                                         messageList.contentHeight + messageList.originY + messageList.bottomMargin - messageList.height)
                    scrollAnimation.to = end
                    scrollAnimation.restart()
                }
            }
            NumberAnimation {
                id: scrollAnimation
                target: messageList
                property: "contentY"
                duration: 300
                easing.type: Easing.OutCubic
            }
        }

        // Question field and send button.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: inputRow.implicitHeight + 20
            color: AppTheme.colors.surface
            Rectangle { width: parent.width; height: 1; color: AppTheme.colors.outlineVariant }
            RowLayout {
                id: inputRow
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 8
                TextArea {
                    id: input
                    objectName: "aiQuestionField"
                    Layout.fillWidth: true
                    enabled: !chatState.isLoading
                    placeholderText: page.t("ai_input_hint")
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 15
                    color: AppTheme.colors.onSurface
                    placeholderTextColor: AppTheme.colors.onSurfaceVariant
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 10
                    bottomPadding: 10
                    background: Rectangle {
                        radius: 20
                        color: AppTheme.colors.surfaceContainerHigh
                        border.width: input.activeFocus ? 1 : 0
                        border.color: AppTheme.colors.primary
                    }
                    // At most 1200 characters.
                    onTextChanged: if (length > 1200) remove(1200, length)
                    Keys.onReturnPressed: event => {
                        if (event.modifiers & Qt.ShiftModifier)
                            event.accepted = false
                        else
                            page.send(text)
                    }
                    Keys.onEnterPressed: page.send(text)
                }
                RoundButton {
                    id: sendButton
                    objectName: "aiSendButton"
                    Layout.alignment: Qt.AlignBottom
                    implicitWidth: 44
                    implicitHeight: 44
                    enabled: !chatState.isLoading
                    onClicked: page.send(input.text)
                    background: Rectangle {
                        radius: width / 2
                        color: sendButton.enabled ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHighest
                    }
                    contentItem: AppIcon {
                        name: "send"
                        size: 20
                        color: sendButton.enabled ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                    }
                }
            }
        }
    }

    AiAddQuestionDialog {
        id: addDialog
        pageState: chatState
        onQuestionAdded: text => chatState.addCustomQuestion(text)
    }

    Dialog {
        id: noticeDialog
        objectName: "aiNoticeDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 420, 420)
        modal: true
        padding: 20
        background: Rectangle { radius: 20; color: AppTheme.colors.surfaceContainerHigh }
        header: RowLayout {
            spacing: 10
            AppIcon { Layout.leftMargin: 20; Layout.topMargin: 20; name: "info"; size: 22; color: AppTheme.colors.primary }
            Label {
                Layout.topMargin: 20
                Layout.fillWidth: true
                text: page.t("ai_about_title")
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
        }
        contentItem: Label {
            text: page.t("ai_about_text")
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: DialogButtonBox {
            background: null
            AppDialogButton {
                objectName: "aiNoticeOk"
                text: page.t("ai_about_ok")
                onClicked: noticeDialog.close()
            }
        }
    }

    AiHistorySheet { id: historySheet }
}
