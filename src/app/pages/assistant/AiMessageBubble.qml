import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One message of the conversation: the user's question (right, primary colour), an answer (left,
// formatted, with Copy and, on the last message while nothing is pending, Regenerate) or a failure
// (left, error colours, with Retry). Corners are round but the lower one on the bubble's side.
Item {
    id: bubble

    required property int index
    required property string role
    required property string content
    property real listWidth: width
    property bool loading: false
    property bool isLast: false
    property string responseLanguage: "am"

    signal copyRequested(string text)
    signal regenerateRequested()
    signal retryRequested(int row)

    readonly property bool mine: role === "user"
    readonly property bool failed: role === "error"
    readonly property real maxWidth: listWidth * (failed ? 0.88 : 0.86)
    readonly property color fill: mine ? AppTheme.colors.primary : failed ? AppTheme.colors.errorContainer
                                                                          : AppTheme.colors.surfaceContainerHigh
    function t(key) { return AppMessages.lookup(responseLanguage, key) }

    objectName: "aiMessage_" + index
    implicitHeight: frame.height

    Rectangle {
        id: frame
        objectName: "aiBubble_" + bubble.role
        x: bubble.mine ? bubble.width - width - 12 : 12
        width: Math.min(bubble.maxWidth - 12, body.implicitWidth + 28)
        height: body.implicitHeight + 24
        radius: 16
        color: bubble.fill
        // The lower corner on the bubble's own side is nearly square.
        Rectangle {
            width: 16
            height: 16
            radius: 4
            color: bubble.fill
            anchors.bottom: parent.bottom
            anchors.left: bubble.mine ? undefined : parent.left
            anchors.right: bubble.mine ? parent.right : undefined
        }

        ColumnLayout {
            id: body
            x: 14
            y: 12
            width: frame.width - 28
            spacing: 6

            TextEdit {
                objectName: "aiUserText"
                visible: bubble.mine
                Layout.fillWidth: true
                Layout.preferredWidth: Math.min(implicitWidth, bubble.maxWidth - 40)
                text: bubble.mine ? bubble.content : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                color: AppTheme.colors.onPrimary
            }
            FormattedAiText {
                visible: bubble.role === "assistant"
                Layout.fillWidth: true
                Layout.preferredWidth: bubble.maxWidth - 40
                content: bubble.role === "assistant" ? bubble.content : ""
            }
            TextEdit {
                objectName: "aiErrorText"
                visible: bubble.failed
                Layout.fillWidth: true
                Layout.preferredWidth: Math.min(implicitWidth, bubble.maxWidth - 40)
                text: bubble.failed ? bubble.content : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 14
                color: AppTheme.colors.onErrorContainer
            }
            RowLayout {
                visible: !bubble.mine
                spacing: 4
                AiMessageAction {
                    objectName: "aiCopyAnswer"
                    visible: bubble.role === "assistant"
                    iconName: "content_copy"
                    label: bubble.t("ai_copy")
                    onClicked: bubble.copyRequested(bubble.content)
                }
                AiMessageAction {
                    objectName: "aiRegenerate"
                    visible: bubble.role === "assistant" && bubble.isLast && !bubble.loading
                    iconName: "refresh"
                    label: bubble.t("ai_regenerate")
                    onClicked: bubble.regenerateRequested()
                }
                AiMessageAction {
                    objectName: "aiRetry"
                    visible: bubble.failed
                    enabled: !bubble.loading
                    iconName: "refresh"
                    label: bubble.t("ai_retry")
                    tint: AppTheme.colors.onErrorContainer
                    onClicked: bubble.retryRequested(bubble.index)
                }
            }
        }
    }
}
