import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Veltrane

// Switches between sidebar and bottom navigation on a wide desktop window: shown only where the
// switch would change something.
ToolButton {
    id: toggle
    objectName: "desktop-navigation-toggle"

    // The value of the sidebar setting this toggle switches to.
    property bool sidebar: true

    readonly property bool shown: ColorProvider !== null && DesktopLayout.enabled(Window.width)
                                  && ColorProvider.desktopSidebarEnabled !== sidebar
    visible: shown
    width: shown ? 40 : 0
    height: 40
    readonly property string tip: sidebar ? AppMessages.t("navigation_use_sidebar") : AppMessages.t("navigation_use_bottom")
    Accessible.name: tip
    ToolTip.visible: ButtonTip.shown
    ToolTip.text: tip
    ToolTip.delay: 450
    onClicked: ColorProvider.setDesktopSidebarEnabled(sidebar)

    contentItem: AppIcon {
        name: toggle.sidebar ? "view_sidebar" : "view_agenda"
        size: 20
        color: AppTheme.colors.onSurfaceVariant
    }
}
