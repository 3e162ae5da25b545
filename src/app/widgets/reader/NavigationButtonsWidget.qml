import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The floating pills over the bottom of the reading area: previous and next chapter (when
// `showArrows`), and between them the audio pill when the chapter has a recording, else the chapter's
// name. `navigate(next)` asks the reader page to move.
Item {
    id: pills
    objectName: "chapterNavigation"

    property MainProvider mainProvider
    property bool showArrows: ColorProvider.showNavArrows
    property Item blurSource: null
    // The AudioPlayerProvider the audio pill asks (none: the pill does nothing).
    property AudioPlayerProvider audioPlayer: AudioPlayerProvider
    signal navigate(bool next)

    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool dark: AppTheme.isDark
    readonly property ReaderChromeState chrome: ReaderChromeState {
        mainProvider: pills.mainProvider
        fontProvider: FontProvider
        audioPlayer: pills.audioPlayer
    }

    height: 44 + 18

    component Capsule: AbstractButton {
        id: capsule
        property real shadowBlur: 8
        hoverEnabled: true
        topPadding: 10
        bottomPadding: 10
        background: Item {
            GlassShadows {
                anchors.fill: parent
                radius: height / 2
                list: pills.glass ? BibleGlass.controlShadows
                                  : [{ color: AppTheme.softShadow.color, x: AppTheme.softShadow.horizontalOffset,
                                       y: AppTheme.softShadow.verticalOffset, blur: capsule.shadowBlur }]
            }
            Rectangle {
                anchors.fill: parent
                visible: !pills.glass
                radius: height / 2
                color: AppTheme.colors.surfaceContainerHigh
                border.width: 1
                border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.5)
            }
            GlassBackdropBlur {
                anchors.fill: parent
                source: pills.glass ? pills.blurSource : null
                sigma: 6
                radius: height / 2
            }
            GlassSurface {
                anchors.fill: parent
                visible: pills.glass
                radius: height / 2
                fillColor: "transparent"
                gradient: BibleGlass.navigationGradient
                borderColor: BibleGlass.stroke
                borderWidth: 1
            }
        }
    }

    component NavPill: Capsule {
        id: nav
        property string iconName
        leftPadding: 16
        rightPadding: 16
        shadowBlur: 10
        opacity: enabled ? 1 : 0.4
        Behavior on opacity { NumberAnimation { duration: 250 } }
        contentItem: AppIcon {
            name: nav.iconName
            size: 24
            color: pills.glass && pills.dark ? BibleGlass.foreground : AppTheme.colors.primary
        }
    }

    NavPill {
        objectName: "previousChapterPill"
        visible: pills.showArrows
        anchors { left: parent.left; leftMargin: 14; bottom: parent.bottom; bottomMargin: 18 }
        iconName: "chevron_left"
        enabled: pills.chrome.canGoPrevious
        onClicked: pills.navigate(false)
    }

    NavPill {
        objectName: "nextChapterPill"
        visible: pills.showArrows
        anchors { right: parent.right; rightMargin: 14; bottom: parent.bottom; bottomMargin: 18 }
        iconName: "chevron_right"
        enabled: pills.chrome.canGoNext
        onClicked: pills.navigate(true)
    }

    Capsule {
        id: audioPill
        objectName: "audioPill"
        TourKeys.key: "audioPill"
        visible: pills.chrome.hasAudio
        Component.onCompleted: MessageHost.keepClearOf(audioPill)
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 18 }
        leftPadding: 18
        rightPadding: 18
        onClicked: pills.chrome.playAudio()
        contentItem: Row {
            spacing: 7
            AppIcon {
                objectName: "audioPillIcon"
                name: pills.chrome.audioPlaying ? "pause_circle_filled" : "headphones"
                size: 18
                color: AppTheme.colors.primary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: AppMessages.t("reader_audio")
                font.pointSize: 12.5 * 0.75 // 12.5 pixels at 96 dpi
                font.weight: Font.DemiBold
                font.letterSpacing: 0.3
                color: AppTheme.colors.primary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Capsule {
        objectName: "chapterPill"
        visible: !pills.chrome.hasAudio
        enabled: false
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 18 }
        leftPadding: 18
        rightPadding: 18
        contentItem: Text {
            objectName: "chapterPillText"
            text: pills.chrome.chapterLabel
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.letterSpacing: 0.3
            color: pills.glass && pills.dark ? BibleGlass.foreground : BibleGlass.withOpacity(AppTheme.colors.primary, 0.85)
        }
    }
}
