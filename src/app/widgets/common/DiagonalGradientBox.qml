import QtQuick
import QtQuick.Shapes

// A rounded box filled with three colours (a card preset's) as a gradient from the top-left to the
// bottom-right corner, evenly spaced: the way the verse card's own background runs.
Item {
    id: box

    property var colors: []
    property real radius: 0

    // A shorter list repeats its last colour.
    function colorAt(i) {
        const count = colors ? colors.length : 0
        return count === 0 ? "transparent" : colors[Math.min(i, count - 1)]
    }

    readonly property real r: Math.min(radius, width / 2, height / 2)

    // The shape is made anew each time the box enters a window (a sheet that opens again): Qt 6.4's
    // software renderer keeps the node of a shape that left the window, and when the shape's new
    // node is given the freed one's address, it draws into it as if it were still filled (a crash).
    Loader {
        anchors.fill: parent
        active: box.Window.window !== null
        sourceComponent: Shape {
            antialiasing: true

            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0; y1: 0
                    x2: box.width; y2: box.height
                    GradientStop { position: 0; color: box.colorAt(0) }
                    GradientStop { position: 0.5; color: box.colorAt(1) }
                    GradientStop { position: 1; color: box.colorAt(2) }
                }
                startX: box.r; startY: 0
                PathLine { x: box.width - box.r; y: 0 }
                PathArc { x: box.width; y: box.r; radiusX: box.r; radiusY: box.r }
                PathLine { x: box.width; y: box.height - box.r }
                PathArc { x: box.width - box.r; y: box.height; radiusX: box.r; radiusY: box.r }
                PathLine { x: box.r; y: box.height }
                PathArc { x: 0; y: box.height - box.r; radiusX: box.r; radiusY: box.r }
                PathLine { x: 0; y: box.r }
                PathArc { x: box.r; y: 0; radiusX: box.r; radiusY: box.r }
            }
        }
    }
}
