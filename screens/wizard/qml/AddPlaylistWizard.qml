import QtQuick
import QtQuick.Controls
import Vireo.Screens.Wizard

// The add-playlist wizard in its card dialog: its own navigator starting on the source chooser,
// one view model shared by its pages. Closes with true once a playlist was created.
Item {
    id: wizard
    objectName: "addPlaylistWizard"
    required property AddPlaylistModel viewModel
    signal done(var result)

    Connections {
        target: wizard.viewModel
        function onFinished() {
            wizard.done(true);
        }
    }

    StackView {
        id: navigator
        objectName: "wizardNavigator"
        anchors.fill: parent
        initialItem: PlaylistSourceChooser {
            model: wizard.viewModel
            onCloseRequested: wizard.done(null)
        }
    }
}
