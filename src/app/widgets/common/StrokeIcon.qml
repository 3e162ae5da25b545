import QtQuick
import QtQuick.Shapes

// A line icon drawn as strokes on a 24 x 24 grid, in one colour, scaled to `size`.
Item {
    id: icon

    property string name
    property color color: "#1b1b21"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    readonly property var paths: ({
        "book": "M12 6.5 C9.5 5 6 4.5 3 5 L3 19 C6 18.5 9.5 19 12 20.5 C14.5 19 18 18.5 21 19 L21 5 C18 4.5 14.5 5 12 6.5 Z M12 6.5 L12 20.5",
        "mail": "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5",
        "lock": "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 C8.5 5.8 10 4.5 12 4.5 C14 4.5 15.5 5.8 15.5 8 L15.5 11 M12 14.5 L12 16.5",
        "eye": "M2.5 12 C5 7.5 8.5 5.5 12 5.5 C15.5 5.5 19 7.5 21.5 12 C19 16.5 15.5 18.5 12 18.5 C8.5 18.5 5 16.5 2.5 12 Z M12 9 C13.7 9 15 10.3 15 12 C15 13.7 13.7 15 12 15 C10.3 15 9 13.7 9 12 C9 10.3 10.3 9 12 9 Z",
        "eyeOff": "M2.5 12 C5 7.5 8.5 5.5 12 5.5 C15.5 5.5 19 7.5 21.5 12 C19 16.5 15.5 18.5 12 18.5 C8.5 18.5 5 16.5 2.5 12 Z M12 9 C13.7 9 15 10.3 15 12 C15 13.7 13.7 15 12 15 C10.3 15 9 13.7 9 12 C9 10.3 10.3 9 12 9 Z M4 4 L20 20",
        "error": "M12 3 C17 3 21 7 21 12 C21 17 17 21 12 21 C7 21 3 17 3 12 C3 7 7 3 12 3 Z M12 7.5 L12 13 M12 16.2 L12 16.5"
    })

    Shape {
        width: 24
        height: 24
        anchors.centerIn: parent
        scale: icon.size / 24
        antialiasing: true

        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] || "" }
        }
    }
}
