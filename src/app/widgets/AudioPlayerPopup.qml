import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Veltrane

// The floating player bar of the audio Bible: the play button, the download control for the whole
// book, the chapter with the verse being spoken, the position slider with its times, the player's
// error, and a close button that hides the bar while the sound goes on. It keeps no state: what it
// shows is AudioPlayerPopupState's, built from the reading state, the player state and the audio
// downloads. While there is nothing to show it is empty and takes no space.
Item {
    id: bar
    objectName: "audioPlayerPopup"

    property MainProvider mainProvider: MainProvider
    property AudioPlayerProvider audioPlayer: AudioPlayerProvider
    property AudioDownloadService audioDownloads: AudioDownloadService
    // What the glass panel blurs; it must not contain the bar.
    property Item blurSource: null

    readonly property AudioPlayerPopupState popupState: AudioPlayerPopupState {
        reading: bar.mainProvider
        player: bar.audioPlayer
        downloads: bar.audioDownloads
    }
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property color primary: AppTheme.colors.primary

    visible: popupState.shown
    implicitHeight: popupState.shown ? panel.height + 16 : 0

    // A circular ring of the given fraction (0..1); below 0 an arc that spins.
    component Ring: Item {
        id: ring
        property real fraction: -1
        property color color: bar.primary
        property real thickness: 2.5
        readonly property bool spinning: fraction < 0
        Shape {
            anchors.fill: parent
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeColor: BibleGlass.withOpacity(ring.color, 0.2)
                strokeWidth: ring.thickness
                fillColor: "transparent"
                PathAngleArc {
                    centerX: ring.width / 2; centerY: ring.height / 2
                    radiusX: ring.width / 2 - ring.thickness; radiusY: ring.height / 2 - ring.thickness
                    startAngle: 0; sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: ring.color
                strokeWidth: ring.thickness
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.width / 2; centerY: ring.height / 2
                    radiusX: ring.width / 2 - ring.thickness; radiusY: ring.height / 2 - ring.thickness
                    startAngle: -90
                    sweepAngle: ring.spinning ? 90 : 360 * Math.max(0, Math.min(1, ring.fraction))
                }
            }
            RotationAnimator on rotation {
                running: ring.spinning && ring.visible
                from: 0; to: 360; duration: 1000
                loops: Animation.Infinite
            }
        }
    }

    component PlayButton: AbstractButton {
        id: play
        property bool isPlaying: false
        property bool isBusy: false
        implicitWidth: 48
        implicitHeight: 48
        Accessible.name: isPlaying ? AppMessages.t("audio_pause") : AppMessages.t("audio_play")
        background: Rectangle {
            radius: width / 2
            color: play.enabled ? bar.primary : BibleGlass.withOpacity(bar.primary, 0.4)
        }
        contentItem: Item {
            Ring {
                objectName: "audioPlayBusy"
                anchors.centerIn: parent
                width: 22
                height: 22
                visible: play.isBusy
                color: AppTheme.colors.onPrimary
            }
            AppIcon {
                objectName: "audioPlayIcon"
                anchors.centerIn: parent
                visible: !play.isBusy
                name: play.isPlaying ? "pause" : "play_arrow"
                size: 28
                color: AppTheme.colors.onPrimary
            }
        }
    }

    Rectangle {
        id: panel
        objectName: "audioPlayerPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: Math.min(480, bar.width - 24)
        height: row.implicitHeight + 20
        radius: 20
        color: bar.glass ? BibleGlass.panel : BibleGlass.withOpacity(AppTheme.colors.surfaceContainerHigh, 0.92)
        border.width: 1
        border.color: bar.glass ? BibleGlass.stroke : BibleGlass.withOpacity(bar.primary, 0.12)

        GlassShadows {
            anchors.fill: parent
            z: -1
            radius: parent.radius
            list: bar.glass ? BibleGlass.shadows
                            : [{ color: AppTheme.softShadow.color, x: AppTheme.softShadow.horizontalOffset,
                                 y: AppTheme.softShadow.verticalOffset, blur: 12 }]
        }
        GlassBackdropBlur {
            anchors.fill: parent
            z: -1
            source: bar.blurSource
            sigma: bar.glass ? 8 : 14
            radius: parent.radius
        }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 6
            spacing: 8

            PlayButton {
                id: playButton
                objectName: "audioPlayButton"
                anchors.verticalCenter: parent.verticalCenter
                enabled: bar.popupState.playEnabled
                isPlaying: bar.popupState.playing
                isBusy: bar.popupState.playBusy
                onClicked: bar.popupState.togglePlay()
            }

            Item {
                id: downloadControl
                objectName: "audioDownloadControl"
                anchors.verticalCenter: parent.verticalCenter
                visible: bar.popupState.hasDownloadControl
                width: 36
                height: 36

                AbstractButton {
                    objectName: "audioDownloadProgress"
                    anchors.fill: parent
                    visible: bar.popupState.downloading
                    Accessible.name: AppMessages.t("audio_stop_download")
                    onClicked: bar.popupState.cancelDownload()
                    contentItem: Item {
                        Ring {
                            objectName: "audioDownloadRing"
                            anchors.centerIn: parent
                            width: 26
                            height: 26
                            fraction: bar.popupState.downloadFraction
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            name: "stop"
                            size: 14
                            color: bar.primary
                        }
                    }
                }
                AppIconButton {
                    objectName: "audioDownloadButton"
                    anchors.fill: parent
                    visible: !bar.popupState.downloading
                    iconName: bar.popupState.downloaded ? "download_done" : "download"
                    iconSize: 22
                    tint: bar.popupState.downloaded ? bar.primary : AppTheme.colors.onSurfaceVariant
                    tip: bar.popupState.downloadTooltip
                    onClicked: bar.popupState.pressDownload()
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - playButton.width - closeButton.width - 2 * row.spacing
                       - (downloadControl.visible ? downloadControl.width + row.spacing : 0)
                spacing: 2

                Text {
                    objectName: "audioTitle"
                    width: parent.width
                    text: bar.popupState.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.onSurface
                }

                Row {
                    width: parent.width
                    spacing: 8
                    Slider {
                        id: slider
                        objectName: "audioSlider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - timeText.width - parent.spacing
                        height: 20
                        padding: 4
                        from: 0
                        to: bar.popupState.sliderMaximum
                        enabled: bar.popupState.sliderEnabled
                        // The position follows the player except while the thumb is held.
                        Binding on value {
                            when: !slider.pressed
                            value: bar.popupState.sliderValue
                        }
                        onMoved: if (pressed) bar.popupState.seekTo(value)
                        background: Rectangle {
                            x: slider.leftPadding
                            y: slider.topPadding + slider.availableHeight / 2 - height / 2
                            width: slider.availableWidth
                            height: 2
                            radius: 1
                            color: BibleGlass.withOpacity(bar.primary, 0.2)
                            Rectangle {
                                width: slider.visualPosition * parent.width
                                height: parent.height
                                radius: 1
                                color: bar.primary
                            }
                        }
                        handle: Rectangle {
                            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                            y: slider.topPadding + slider.availableHeight / 2 - height / 2
                            width: 8
                            height: 8
                            radius: 4
                            color: slider.enabled ? bar.primary : BibleGlass.withOpacity(bar.primary, 0.4)
                        }
                    }
                    Text {
                        id: timeText
                        objectName: "audioTime"
                        anchors.verticalCenter: parent.verticalCenter
                        text: bar.popupState.timeText
                        font.pixelSize: 11
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }

                Text {
                    objectName: "audioError"
                    width: parent.width
                    visible: text.length > 0
                    text: bar.popupState.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: AppTheme.colors.error
                }
            }

            AppIconButton {
                id: closeButton
                objectName: "audioCloseButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                iconName: "close"
                iconSize: 18
                tip: AppMessages.t("common_close")
                onClicked: bar.popupState.close()
            }
        }
    }
}
