import QtQuick
import Vireo.Player.Overlay
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Vireo.Ui.L10n
import Vireo.Ui

// The controls over the picture: shown on mouse movement and hidden two seconds after the last
// one (with the cursor), the four keys, full screen, the slider, mute and the track menus.
FocusScope {
    id: overlay
    objectName: "controlsOverlay"
    required property PlayerControlsOverlayViewModel viewModel
    readonly property PlayerMedia media: viewModel.media

    focus: true
    Keys.onPressed: event => event.accepted = overlay.viewModel.keyPressed(event.key)

    Connections {
        target: overlay.viewModel
        function onStarted() { overlay.forceActiveFocus(); }
    }

    Binding {
        target: overlay.viewModel
        property: "window"
        value: overlay.Window.window
    }

    HoverHandler {
        id: hover
        objectName: "overlayHover"
        cursorShape: overlay.viewModel.showControls ? Qt.ArrowCursor : Qt.BlankCursor
        onPointChanged: overlay.viewModel.mouseMoved()
    }
    TapHandler {
        onSingleTapped: overlay.viewModel.tapped()
        onDoubleTapped: overlay.viewModel.doubleTapped()
    }

    Item {
        id: controls
        objectName: "overlayControls"
        anchors.fill: parent
        opacity: overlay.viewModel.showControls ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 500
            }
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.playerShade }
                GradientStop { position: 0.3; color: Theme.transparent }
                GradientStop { position: 0.65; color: Theme.transparent }
                GradientStop { position: 1.0; color: Theme.playerShade }
            }
        }

        RowLayout {
            id: topBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16

            OverlayIcon {
                objectName: "closeButton"
                iconName: "close"
                onClicked: overlay.viewModel.close()
            }
            Item {
                Layout.fillWidth: true
            }
            TrackMenuButton {
                objectName: "audioButton"
                iconName: "audio"
                tracks: overlay.viewModel.audioTracks
                onChosen: row => overlay.viewModel.chooseAudioTrack(row)
            }
            TrackMenuButton {
                objectName: "subtitleButton"
                iconName: "subtitles"
                tracks: overlay.viewModel.subtitleTracks
                onChosen: row => overlay.viewModel.chooseSubtitleTrack(row)
            }
            OverlayIcon {
                objectName: "muteButton"
                iconName: overlay.viewModel.isMuted ? "volume_off" : "volume"
                onClicked: overlay.viewModel.toggleMute()
            }
        }

        RowLayout {
            objectName: "middleRow"
            anchors.centerIn: parent
            width: parent.width / 2
            opacity: overlay.media.isSeeking ? 0 : 1
            Behavior on opacity {
                NumberAnimation {
                    duration: 250
                }
            }

            OverlayIcon {
                objectName: "rewindButton"
                iconName: "rewind"
                iconSize: 48
                onClicked: overlay.viewModel.fastRewind()
            }
            Item {
                Layout.fillWidth: true
            }
            OverlayIcon {
                objectName: "playPauseButton"
                iconName: overlay.viewModel.isPlaying ? "pause" : "play"
                iconSize: 64
                onClicked: overlay.viewModel.playOrPause()
            }
            Item {
                Layout.fillWidth: true
            }
            OverlayIcon {
                objectName: "forwardButton"
                iconName: "forward"
                iconSize: 48
                onClicked: overlay.viewModel.fastForward()
            }
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 24
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                opacity: overlay.media.isSeeking ? 0 : 1
                Behavior on opacity {
                    NumberAnimation {
                        duration: 250
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "secondLine"
                        Layout.fillWidth: true
                        visible: overlay.media.secondLine !== ""
                        text: overlay.media.secondLine
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.bodyLargeSize
                        color: Theme.playerForeground
                    }
                    Label {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: overlay.media.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.titleLargeSize
                        font.bold: true
                        color: Theme.playerForeground
                    }
                }
                Button {
                    objectName: "nextEpisodeButton"
                    visible: overlay.viewModel.showNextEpisode
                    highlighted: true
                    // The style's accent is the light foreground, under which the label vanishes.
                    Material.accent: Theme.accent
                    text: AppLocalizations.nextEpisode
                    font.capitalization: Font.MixedCase
                    focusPolicy: Qt.NoFocus
                    onClicked: overlay.viewModel.playNextEpisode()
                }
                OverlayIcon {
                    objectName: "fullScreenButton"
                    iconName: overlay.viewModel.isFullScreen ? "fullscreen_exit" : "fullscreen"
                    onClicked: overlay.viewModel.toggleFullScreen()
                }
            }

            Slider {
                id: slider
                objectName: "progressSlider"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: overlay.viewModel.sliderValue
                focusPolicy: Qt.NoFocus
                onPressedChanged: pressed ? overlay.viewModel.sliderPressed() : overlay.viewModel.sliderReleased(value)
                onMoved: overlay.viewModel.sliderMoved(value)
                Binding {
                    target: slider.handle
                    property: "scale"
                    value: overlay.media.isSeeking ? 2 : 1
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "positionText"
                    text: overlay.viewModel.positionText
                    color: Theme.playerForeground
                }
                Item {
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "durationText"
                    text: overlay.viewModel.durationText
                    color: Theme.playerForeground
                }
            }
        }
    }
}
