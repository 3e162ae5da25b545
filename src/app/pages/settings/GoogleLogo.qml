import QtQuick

// The Google mark of the sign-in sheet's Google button: four arcs and a bar, drawn once.
Canvas {
    id: logo
    implicitWidth: 20
    implicitHeight: 20

    onPaint: {
        const ctx = getContext("2d")
        const w = width
        const s = 0.16 * w
        const r = (w - s) / 2
        ctx.reset()
        ctx.lineWidth = s
        ctx.lineCap = "square"
        const arcs = [["#4285F4", -0.12, 1.42], ["#34A853", 1.3, 1.43], ["#FBBC05", 2.73, 1.06], ["#EA4335", 3.79, 1.7]]
        for (const arc of arcs) {
            ctx.strokeStyle = arc[0]
            ctx.beginPath()
            ctx.arc(w / 2, height / 2, r, arc[1], arc[1] + arc[2], false)
            ctx.stroke()
        }
        ctx.strokeStyle = "#4285F4"
        ctx.beginPath()
        ctx.moveTo(0.52 * w, 0.52 * height)
        ctx.lineTo(0.92 * w, 0.52 * height)
        ctx.stroke()
    }
}
