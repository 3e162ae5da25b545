import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// One plan of the catalogue: its length, whether it is active, its titles and description, and
// "Start Plan" (an active plan shows "Already Running" and starts nothing, also when tapped).
Rectangle {
    id: card
    objectName: "planCatalogueCard-" + planId

    required property string planId
    required property string title
    required property string titleAm
    required property string description
    required property int totalDays
    required property bool active

    signal startRequested()

    readonly property bool glass: ColorProvider.glassUiEnabled
    PlanPalette { id: planColors }

    implicitHeight: content.implicitHeight + 32
    radius: 16
    color: glass ? BibleGlass.fill(0.3) : AppTheme.colors.surfaceContainerLow
    // What the card shows under its texts: in glass its translucent fill over the page.
    readonly property color ground: Qt.tint(AppTheme.scaffoldBackground, color)
    border.width: 1
    border.color: glass ? BibleGlass.rim(0.2) : AppTheme.colors.outlineVariant

    MouseArea {
        anchors.fill: parent
        enabled: !card.active
        cursorShape: card.active ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: card.startRequested()
    }

    ColumnLayout {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        RowLayout {
            spacing: 8
            AppIcon { name: "menu_book"; size: 22; color: AppTheme.colors.primary }
            PlanPill {
                objectName: "planDaysPill"
                text: AppMessages.t("plan_days_pill", { count: card.totalDays })
                tint: AppTheme.colors.primary
                ground: card.ground
            }
            PlanPill {
                objectName: "planActivePill"
                visible: card.active
                text: AppMessages.t("plan_active_pill")
                tint: planColors.done
                ground: card.ground
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.title
            font: AppTheme.text.titleMedium.fontWith(17, 700)
            color: AppTheme.colors.onSurface
        }
        Label {
            visible: card.titleAm !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.titleAm
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        Label {
            visible: card.description !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.description
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        PlanWideButton {
            objectName: "planStartButton"
            Layout.fillWidth: true
            Layout.topMargin: 4
            outlined: card.active
            enabled: !card.active
            text: card.active ? AppMessages.t("plan_already_running") : AppMessages.t("plan_start")
            onClicked: card.startRequested()
        }
    }
}
