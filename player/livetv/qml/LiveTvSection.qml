import QtQuick
import Vireo.Player.LiveTv

// The live-TV section of the home frame: the screen over the one live-TV controller. Once its
// first frame is drawn it plays the channel picked on the home screen, if any.
LiveTvScreen {
    id: section
    objectName: "liveTvSection"

    Component.onCompleted: afterFirstFrame.start()
    Timer {
        id: afterFirstFrame
        interval: 0
        onTriggered: section.viewModel.startSection()
    }
}
