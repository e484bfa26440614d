import QtQuick
import Vireo.Player.View
import QtQuick.Window
import Vireo.Player
import Vireo.Ui

// The picture of the player in the box it is given: the libmpv picture (zoomed in a landscape
// window when the fit mode asks for it) with the application's subtitles above it.
Item {
    id: view
    objectName: "playerView"
    required property PlayerViewModel viewModel

    clip: true

    // The window's size, on every change.
    readonly property size windowSize: Qt.size(Window.width, Window.height)
    onWindowSizeChanged: viewModel.setWindowSize(windowSize, Screen.devicePixelRatio)
    Component.onCompleted: viewModel.setWindowSize(windowSize, Screen.devicePixelRatio)

    Item {
        id: picture
        anchors.fill: parent
        scale: view.viewModel.zoom
        Behavior on scale {
            NumberAnimation {
                duration: 250
                easing.type: Easing.Linear
            }
        }

        MpvVideoItem {
            objectName: "playerPicture"
            anchors.fill: parent
            visible: view.viewModel.mpvPlayer !== null
            player: view.viewModel.mpvPlayer
        }
    }

    PlayerSubtitleLayer {
        anchors.fill: parent
        visible: view.viewModel.subtitles !== null
        subtitles: view.viewModel.subtitles
        padding: view.viewModel.subtitlePadding
    }

    Text {
        objectName: "playerError"
        anchors.centerIn: parent
        visible: view.viewModel.errorText !== ""
        text: view.viewModel.errorText
        color: Theme.errorText
    }
}
