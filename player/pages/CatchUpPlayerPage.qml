import QtQuick
import Vireo.Player.Pages
import QtQuick.Controls

// A past programme of a channel from its start; playback stops when it closes.
Page {
    id: page
    objectName: "catchUpPlayerPage"
    required property CatchUpPlayerPageViewModel viewModel

    PlayerPageFrame {
        anchors.fill: parent
        viewModel: page.viewModel
    }
    Connections {
        target: page.viewModel
        function onCloseRequested() { page.StackView.view.pop(); }
    }
}
