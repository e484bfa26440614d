import QtQuick
import Vireo.Player.Pages
import Vireo.Player.Overlay
import Vireo.Player.View
import Vireo.Ui

// What every player page shows: black, the picture box at the centre with the aspect of the
// picture, and the controls overlay over everything. The page owns its view model, starts it
// after its first frame and closes it when it goes.
Rectangle {
    id: frame
    required property PlayerPageViewModel viewModel

    color: Theme.playerBackground

    Component.onCompleted: viewModel.attach(frame)
    Component.onDestruction: viewModel.close()

    Item {
        id: pictureBox
        objectName: "pictureBox"
        anchors.centerIn: parent
        readonly property real aspect: frame.viewModel.aspectRatio
        width: Math.min(parent.width, parent.height * aspect)
        height: width / aspect

        PlayerView {
            anchors.fill: parent
            viewModel: frame.viewModel.view
        }
    }

    PlayerControlsOverlay {
        anchors.fill: parent
        viewModel: frame.viewModel.overlay
    }
}
