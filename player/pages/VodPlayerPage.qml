import QtQuick
import Vireo.Player.Pages
import QtQuick.Controls

// A movie or an episode from its saved position; stores the position when it closes.
Page {
    id: page
    objectName: "vodPlayerPage"
    required property VodPlayerPageViewModel viewModel

    PlayerPageFrame {
        anchors.fill: parent
        viewModel: page.viewModel
    }
    Connections {
        target: page.viewModel
        function onCloseRequested() { page.StackView.view.pop(); }
    }
}
