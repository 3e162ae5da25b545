import QtQuick
import Veltrane

// One icon by name (see AppIcons), `size` pixels square, in one colour.
Text {
    id: icon

    property string name
    property real size: 24

    width: size
    height: size
    text: AppIcons.glyph(name)
    font.family: AppIcons.family
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: AppTheme.colors.onSurface
    Accessible.ignored: true
}
