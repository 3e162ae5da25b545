import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// A heading of the Today page: the title, large and bold, and the subtitle below it.
ColumnLayout {
    id: heading
    property string title
    property string subtitle
    property string namePrefix: "dashboardHeading"
    spacing: 4

    Label {
        objectName: heading.namePrefix + "Title"
        Layout.fillWidth: true
        text: heading.title
        wrapMode: Text.Wrap
        font: AppTheme.text.headlineSmall.fontWith(0, 700)
        color: AppTheme.colors.onSurface
    }
    Label {
        objectName: heading.namePrefix + "Subtitle"
        Layout.fillWidth: true
        visible: heading.subtitle !== ""
        text: heading.subtitle
        wrapMode: Text.Wrap
        font: AppTheme.text.bodyMedium.font
        color: AppTheme.colors.onSurfaceVariant
    }
}
