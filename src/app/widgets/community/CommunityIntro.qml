import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The introduction card at the top of a community tab: an icon with a short label, a title, a message
// and an optional action under it.
Rectangle {
    id: intro

    property string icon
    property string eyebrow
    property string title
    property string message
    property Component action: null

    implicitHeight: column.implicitHeight + 36
    radius: 22
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: AppTheme.colors.primaryContainer }
        GradientStop { position: 1; color: AppTheme.colors.secondaryContainer }
    }

    ColumnLayout {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 8
        RowLayout {
            spacing: 10
            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 10
                color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.14)
                AppIcon { anchors.centerIn: parent; name: intro.icon; size: 20; color: AppTheme.colors.primary }
            }
            Label {
                Layout.fillWidth: true
                text: intro.eyebrow
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                color: AppTheme.colors.primary
            }
        }
        Label {
            Layout.fillWidth: true
            text: intro.title
            wrapMode: Text.Wrap
            font: AppTheme.text.titleLarge.fontWith(0, 800)
            color: AppTheme.colors.onSurface
        }
        Label {
            Layout.fillWidth: true
            text: intro.message
            wrapMode: Text.Wrap
            lineHeight: 1.5
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        Loader {
            Layout.topMargin: 4
            active: intro.action !== null
            sourceComponent: intro.action
        }
    }
}
