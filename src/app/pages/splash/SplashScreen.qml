import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes as Shapes
import Qt5Compat.GraphicalEffects
import Veltrane

// The animated title screen shown while the reading state finishes its first load. It stays at least
// 1.2 s, then replaces itself once by the main screen: the desktop workspace on its Bible page on a
// desktop platform, else the reader page, starting the tour when the tutorial was not seen.
Rectangle {
    id: splash
    objectName: "splashScreen"
    color: "black"

    readonly property color deepGreen: "#2E7D32"
    readonly property color lightGreen: "#66BB6A"
    readonly property color gold: "#FFD700"
    // The navigator that shows the splash screen (given by its route).
    property AppNavigator navigator: null

    // Milliseconds since the screen was first shown, for the timed entrances (the last, the logo's
    // shimmer, ends at 1.7 s).
    property real t: 0
    NumberAnimation on t { from: 0; to: 1700; duration: 1700; running: true }

    function phase(start, duration) {
        return Math.max(0, Math.min(1, (t - start) / duration))
    }
    function easeOutCubic(x) { return 1 - Math.pow(1 - x, 3) }
    function easeInOut(x) { return x < 0.5 ? 4 * x * x * x : 1 - Math.pow(-2 * x + 2, 3) / 2 }
    function elasticOut(x) {
        if (x === 0 || x === 1)
            return x
        return Math.pow(2, -10 * x) * Math.sin((x * 10 - 0.75) * (2 * Math.PI) / 3) + 1
    }

    SplashScreenState {
        id: splashState
        onPrepare: showTour => {
            // A returning user's main screen is made behind the splash while it waits; a first run
            // (the tour on the main screen) gets its screen at the replacement.
            const navigator = splash.navigator
            if (showTour || !navigator || !navigator.pages)
                return
            // Compiled on the engine's loader thread and made in slices, so the splash keeps moving.
            const main = splash.mainScreen(showTour)
            const page = navigator.pages.loadAsynchronously(main.url)
            const make = () => {
                if (page.status === Component.Ready && !splash.prepared && !splashState.navigated)
                    splash.prepared = page.incubateObject(stage, main.properties, Qt.Asynchronous)
            }
            if (page.status === Component.Loading)
                page.statusChanged.connect(splashState, make) // dropped with the splash
            else
                make()
        }
        onReplace: showTour => {
            const navigator = splash.navigator
            if (!navigator || !navigator.pages)
                return
            const main = splash.mainScreen(showTour)
            let made = null
            if (splash.prepared) {
                splash.prepared.forceCompletion()
                made = splash.prepared.object
            }
            const route = navigator.replaceAll("HomePage", navigator.pages.load(main.url), main.properties, 400, made)
            if (made)
                splashState.handOver(made, route)
        }
    }
    Component.onCompleted: {
        splashState.start(splash)
    }

    // The main screen's file and what it is made with: the workspace on its Bible page on the
    // desktop, else the reader page.
    function mainScreen(showTour) {
        if (splashState.desktop)
            return { url: navigator.pages.workspaceUrl,
                     properties: { showTour: showTour, initialIndex: 1, navigator: navigator } }
        return { url: navigator.pages.routeUrls[1], properties: { startTour: showTour } }
    }
    // The incubator of the main screen made behind the splash, if any.
    property var prepared: null
    // Holds the main screen while it is made: drawn under everything the splash draws (so that its
    // first frame is ready when the splash fades), and out of reach of the mouse and the keys.
    Item {
        id: stage
        objectName: "splashStage"
        anchors.fill: parent
        z: -1
        enabled: false
    }

    // The whole screen: a radial gradient from dark green to black.
    Shapes.Shape {
        anchors.fill: parent
        Shapes.ShapePath {
            strokeWidth: -1
            fillGradient: Shapes.RadialGradient {
                centerX: splash.width / 2; centerY: splash.height / 2
                focalX: centerX; focalY: centerY
                centerRadius: 1.3 * Math.min(splash.width, splash.height)
                GradientStop { position: 0; color: "#0D2B10" }
                GradientStop { position: 0.55; color: "#071509" }
                GradientStop { position: 1; color: "black" }
            }
            PathLine { x: splash.width; y: 0 }
            PathLine { x: splash.width; y: splash.height }
            PathLine { x: 0; y: splash.height }
            PathLine { x: 0; y: 0 }
        }
    }

    // The fan of light rays: fourteen wedges from a point at 42 % of the height, filled with one radial
    // gradient about that point, drawn once and turned as a whole, once every 25 s.
    Shapes.Shape {
        id: rays
        readonly property real radius: 0.85 * Math.max(splash.width, splash.height)
        x: splash.width / 2 - radius
        y: 0.42 * splash.height - radius
        width: 2 * radius
        height: 2 * radius
        NumberAnimation on rotation { from: 0; to: 360; duration: 25000; loops: Animation.Infinite }

        // The fan as an SVG path, in the shape's own frame (the centre at (radius, radius)).
        function fan() {
            const r = radius
            const sweep = 5 * Math.PI / 112
            const point = angle => [r + r * Math.cos(angle), r + r * Math.sin(angle)]
            let path = []
            for (let i = 0; i < 14; ++i) {
                const start = i / 14 * 2 * Math.PI
                path = path.concat(["M", r, r, "L"], point(start), ["A", r, r, 0, 0, 1], point(start + sweep), ["Z"])
            }
            return path.join(" ")
        }

        Shapes.ShapePath {
            strokeWidth: -1
            fillGradient: Shapes.RadialGradient {
                centerX: rays.radius; centerY: rays.radius
                focalX: centerX; focalY: centerY
                centerRadius: rays.radius
                GradientStop { position: 0; color: BibleGlass.withOpacity(splash.deepGreen, 28 / 255) }
                GradientStop { position: 0.35; color: BibleGlass.withOpacity(splash.deepGreen, 13 / 255) }
                GradientStop { position: 1; color: BibleGlass.withOpacity(splash.deepGreen, 0) }
            }
            PathSvg { path: rays.fan() }
        }
    }

    SplashParticles {
        anchors.fill: parent
        NumberAnimation on progress { from: 0; to: 1; duration: 5000; loops: Animation.Infinite }
    }

    // The upper part: centred in all the height but the bottom block.
    Column {
        id: upper
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (splash.height - bottomBlock.height - 48 - height) / 2)
        width: splash.width

        // The logo with rings.
        Item {
            id: logo
            anchors.horizontalCenter: parent.horizontalCenter
            width: 250
            height: 250
            property real pulse: 0
            SequentialAnimation on pulse {
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: 1; duration: 2200; easing.type: Easing.InOutSine }
                NumberAnimation { from: 1; to: 0; duration: 2200; easing.type: Easing.InOutSine }
            }
            opacity: splash.phase(0, 400)
            scale: 0.35 + 0.65 * splash.elasticOut(splash.phase(0, 600))

            Repeater {
                model: [
                    { d: 230, grow: 16, border: 1, color: splash.deepGreen, a: 0.04, ga: 0.03 },
                    { d: 192, grow: 10, border: 1.5, color: splash.lightGreen, a: 0.09, ga: 0.05 },
                    { d: 158, grow: 6, border: 2, color: splash.deepGreen, a: 0.15, ga: 0.07 }
                ]
                Rectangle {
                    required property var modelData
                    anchors.centerIn: parent
                    width: modelData.d + modelData.grow * logo.pulse
                    height: width
                    radius: width / 2
                    color: "transparent"
                    border.width: modelData.border
                    border.color: BibleGlass.withOpacity(modelData.color, modelData.a + modelData.ga * logo.pulse)
                }
            }

            // Two soft glows about the logo that swell and strengthen with the pulse: each drawn once at
            // its smallest and scaled, rather than drawn anew at every frame.
            Repeater {
                model: [
                    { color: splash.deepGreen, alpha: 0.12, blur: 50, grow: 24 },
                    { color: splash.lightGreen, alpha: 0.06, blur: 30, grow: 14 }
                ]
                ShadowGlow {
                    required property var modelData
                    anchors.centerIn: parent
                    width: 144
                    height: 144
                    glowRadius: modelData.blur / 2
                    cornerRadius: 72 + glowRadius
                    color: BibleGlass.withOpacity(modelData.color, modelData.alpha * (1 + logo.pulse))
                    // The glow reaches 72 + blur beyond the 144 disc.
                    scale: (288 + 2 * (modelData.blur + modelData.grow * logo.pulse)) / (288 + 2 * modelData.blur)
                }
            }

            Rectangle {
                id: logoDisc
                anchors.centerIn: parent
                width: 132
                height: 132
                radius: 66
                color: Qt.rgba(1, 1, 1, 0.06)
                border.width: 1.5
                border.color: BibleGlass.withOpacity(splash.deepGreen, 0.3)
                clip: true

                Image {
                    objectName: "splashLogo"
                    anchors.fill: parent
                    anchors.margins: 18
                    source: "qrc:/qt/qml/Veltrane/assets/icon.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                }

                // The shimmer sweep, 100 ms after the scale has ended, masked to the round disc
                // (clipping alone would cut it to the disc's square).
                Item {
                    anchors.fill: parent
                    visible: shimmer.sweep > 0 && shimmer.sweep < 1
                    layer.enabled: visible
                    layer.effect: OpacityMask {
                        maskSource: Rectangle {
                            width: logoDisc.width
                            height: logoDisc.height
                            radius: width / 2
                        }
                    }
                    Rectangle {
                        id: shimmer
                        readonly property real sweep: splash.phase(700, 1000)
                        width: parent.width * 0.6
                        height: parent.height * 1.6
                        rotation: 20
                        y: -parent.height * 0.3
                        x: -width + sweep * (parent.width + width)
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 0.5; color: BibleGlass.withOpacity(splash.lightGreen, 0.4) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 44 }

        // The ornament divider.
        Row {
            id: divider
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: splash.phase(250, 350)
            transform: Scale {
                origin.x: divider.width / 2
                xScale: splash.easeOutCubic(splash.phase(250, 400))
            }
            spacing: 0

            Diamond {}
            Item { width: 6; height: 1 }
            OrnamentLine { leftToRight: true }
            Item { width: 4; height: 1 }
            Dot {}
            Item { width: 14; height: 1 }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "menu_book"
                size: 18
                color: BibleGlass.withOpacity(splash.gold, 0.85)
            }
            Item { width: 14; height: 1 }
            Dot {}
            Item { width: 4; height: 1 }
            OrnamentLine { leftToRight: false }
            Item { width: 6; height: 1 }
            Diamond {}
        }

        Item { width: 1; height: 30 }

        // The title, through a green-white-green gradient.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: title.implicitWidth
            height: title.implicitHeight
            opacity: splash.phase(350, 400)
            transform: Translate { y: 0.35 * title.implicitHeight * (1 - splash.easeOutCubic(splash.phase(350, 400))) }

            Text {
                id: title
                objectName: "splashTitle"
                text: AppMessages.t("splash_title")
                color: "white"
                font.pixelSize: 30
                font.bold: true
                font.letterSpacing: 0.8
                lineHeight: 1.2
                horizontalAlignment: Text.AlignHCenter
            }
            LinearGradient {
                anchors.fill: title
                source: title
                start: Qt.point(0, 0)
                end: Qt.point(title.width, 0)
                gradient: Gradient {
                    GradientStop { position: 0; color: splash.lightGreen }
                    GradientStop { position: 0.5; color: "white" }
                    GradientStop { position: 1; color: splash.lightGreen }
                }
            }
        }

        Item { width: 1; height: 10 }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppMessages.t("splash_spaced_name")
            color: BibleGlass.withOpacity(splash.lightGreen, 0.75)
            font.pixelSize: 12
            font.weight: Font.Medium
            font.letterSpacing: 4
            opacity: splash.phase(450, 350)
            transform: Translate { y: 0.35 * 16 * (1 - splash.easeOutCubic(splash.phase(450, 350))) }
        }

        Item { width: 1; height: 36 }

        // The verse quote.
        Column {
            id: quote
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(0, splash.width - 104)
            opacity: splash.phase(550, 400)
            transform: Translate { y: 0.2 * quote.height * (1 - splash.easeOutCubic(splash.phase(550, 400))) }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\""
                color: BibleGlass.withOpacity(splash.lightGreen, 0.25)
                font.pixelSize: 36
                lineHeight: 0.6
            }
            Item { width: 1; height: 6 }
            Text {
                objectName: "splashQuote"
                width: parent.width
                text: AppMessages.t("splash_verse")
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 1, 1, 0.5)
                font.pixelSize: 14
                font.italic: true
                lineHeight: 1.7
            }
            Item { width: 1; height: 8 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppMessages.t("splash_verse_reference")
                color: BibleGlass.withOpacity(splash.gold, 0.55)
                font.pixelSize: 11
                font.letterSpacing: 1.8
            }
        }
    }

    // The bottom block, 48 above the bottom edge.
    Column {
        id: bottomBlock
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        spacing: 18

        Item {
            objectName: "splashLoadingBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 2.5
            opacity: splash.phase(150, 300)
            property real progress: 0
            NumberAnimation on progress { from: 0; to: 1; duration: 1000; easing.type: Easing.InOutQuad }

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            GlassShadows {
                anchors.centerIn: parent
                width: fill.width
                height: fill.height
                radius: 4
                list: [{ color: BibleGlass.withOpacity(splash.lightGreen, 0.7), x: 0, y: 0, blur: 8 }]
            }
            Rectangle {
                id: fill
                anchors.centerIn: parent
                width: parent.progress * 180
                height: parent.height
                radius: 4
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: splash.deepGreen }
                    GradientStop { position: 0.6; color: splash.lightGreen }
                    GradientStop { position: 1; color: splash.gold }
                }
            }
        }

        Rectangle {
            objectName: "splashVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: splashState.version !== ""
            width: versionText.implicitWidth + 24
            height: versionText.implicitHeight + 8
            radius: 20
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
            opacity: splash.phase(700, 300)
            Text {
                id: versionText
                anchors.centerIn: parent
                text: splashState.version !== "" ? AppMessages.t("splash_version", { version: splashState.version }) : ""
                color: Qt.rgba(1, 1, 1, 0.3)
                font.pixelSize: 10
                font.letterSpacing: 2.5
            }
        }
    }

    // Splash input goes nowhere.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    component Diamond: Item {
        width: 9; height: 9
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        Rectangle {
            anchors.centerIn: parent
            width: 6; height: 6; radius: 1
            rotation: 45
            color: splash.gold
        }
    }
    component Dot: Rectangle {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 4; height: 4; radius: 2
        color: BibleGlass.withOpacity(splash.gold, 0.5)
    }
    component OrnamentLine: Rectangle {
        property bool leftToRight: true
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 44; height: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: leftToRight ? "transparent" : BibleGlass.withOpacity(splash.gold, 0.6) }
            GradientStop { position: 1; color: leftToRight ? BibleGlass.withOpacity(splash.gold, 0.6) : "transparent" }
        }
    }
}
