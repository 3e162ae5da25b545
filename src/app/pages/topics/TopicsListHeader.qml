import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The top of the topics list: heading, search field, kind chips, the count with the letter menu, and
// the reset button while a filter is set.
ColumnLayout {
    id: header

    required property TopicsPageState topicsState
    required property var tr

    spacing: 10

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        text: header.tr("topics_heading")
        font: AppTheme.text.headlineSmall.fontWith(0, 700)
        color: AppTheme.colors.onSurface
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: header.tr("topics_heading_text")
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
    }
    TextField {
        id: search
        objectName: "topicsSearchField"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.preferredHeight: 44
        leftPadding: 38
        rightPadding: 40
        Component.onCompleted: text = header.topicsState.query
        // Follows the state where the state empties the text (clear, reset).
        Connections {
            target: header.topicsState
            function onChanged() {
                if (search.text !== header.topicsState.query)
                    search.text = header.topicsState.query
            }
        }
        placeholderText: header.tr("topics_search_hint")
        placeholderTextColor: AppTheme.colors.onSurfaceVariant
        color: AppTheme.colors.onSurface
        onTextEdited: header.topicsState.query = text
        background: Rectangle {
            radius: 12
            color: ColorProvider.glassUiEnabled ? BibleGlass.control : AppTheme.colors.surfaceContainerHighest
            border.width: 1
            border.color: BibleGlass.withOpacity(AppTheme.colors.outline, 0.2)
        }
        AppIcon {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: AppTheme.colors.primary
        }
        AppIconButton {
            objectName: "topicsSearchClear"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: header.topicsState.query !== ""
            iconName: "close"
            iconSize: 18
            tip: header.tr("search_clear")
            onClicked: header.topicsState.query = ""
        }
    }
    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        contentWidth: kinds.implicitWidth + 32
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: kinds
            x: 16
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: ["topics_kind_all", "topics_kind_topics", "topics_kind_ot", "topics_kind_nt"]
                AppFilterChip {
                    required property string modelData
                    required property int index
                    objectName: "topicsKind" + index
                    text: header.tr(modelData)
                    selected: header.topicsState.typeFilter === index
                    onClicked: header.topicsState.typeFilter = index
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Label {
            objectName: "topicsCount"
            Layout.fillWidth: true
            text: header.tr("topics_count", { count: header.topicsState.topics.count })
            font: AppTheme.text.labelLarge.font
            color: AppTheme.colors.onSurfaceVariant
        }
        ComboBox {
            objectName: "topicsLetterMenu"
            popup.objectName: "topicsLetterList"
            Layout.preferredWidth: 150
            readonly property var letters: header.topicsState.letters
            model: [header.tr("topics_all_letters")].concat(letters)
            currentIndex: header.topicsState.letterFilter === "" ? 0 : letters.indexOf(header.topicsState.letterFilter) + 1
            displayText: currentIndex <= 0 ? header.tr("topics_letter_hint") : currentText
            onActivated: index => header.topicsState.letterFilter = index <= 0 ? "" : letters[index - 1]
        }
    }
    AppButton {
        objectName: "topicsReset"
        Layout.leftMargin: 16
        visible: header.topicsState.showReset
        flat: true
        text: header.tr("topics_reset")
        onClicked: header.topicsState.resetFilters()
    }
    Item { Layout.preferredHeight: 2 }
}
