import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The text styles of desktop chrome for everything inside it: controls take the medium body style,
// buttons the large label style.
Control {
    id: theme
    default property alias content: holder.data
    padding: 0
    font: AppTheme.text.bodyMedium.font
    contentItem: Item {
        id: holder
    }
}
