import QtQuick
import Vireo.Player.Pages
import QtQuick.Controls

// The live channel that the live-TV screen plays, large; the channel plays on when it closes.
Page {
    id: page
    objectName: "livePlayerPage"
    required property LivePlayerPageViewModel viewModel

    PlayerPageFrame {
        anchors.fill: parent
        viewModel: page.viewModel
    }
    Connections {
        target: page.viewModel
        function onCloseRequested() { page.StackView.view.pop(); }
    }
}
