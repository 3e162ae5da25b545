import QtQuick
import Veltrane

// The frame of a Today card: a glass card in glass mode, else a plain card of the theme. Tappable
// cards react to a tap anywhere (`tapped`).
Item {
    id: card
    default property alias content: holder.data
    property bool tappable: false
    property color tint: "transparent"
    signal tapped()

    readonly property bool glass: ColorProvider.glassUiEnabled
    // What the card shows under its texts: in glass its translucent fill over the page.
    readonly property color ground: glass ? Qt.tint(AppTheme.scaffoldBackground, tint.a > 0 ? BibleGlass.tint(tint) : BibleGlass.fill(0.2))
                                          : tint.a > 0 ? tint : AppTheme.components.card.color

    GlassCard {
        anchors.fill: parent
        visible: card.glass
        borderRadius: 18
        hasTint: card.tint.a > 0
        tint: card.tint
    }
    Rectangle {
        anchors.fill: parent
        visible: !card.glass
        radius: 18
        color: card.tint.a > 0 ? card.tint : AppTheme.components.card.color
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        visible: card.tappable
        color: tapArea.pressed ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08)
             : tapArea.containsMouse ? BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.04) : "transparent"
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        enabled: card.tappable
        hoverEnabled: card.tappable
        cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.tapped()
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
