import QtQuick
import QtQuick.Controls
import Vireo.Screens.Wizard

// The add-playlist wizard in its card dialog: its own navigator starting on the source chooser,
// one model shared by its pages. Closes with true once a playlist was created.
Item {
    id: wizard
    objectName: "addPlaylistWizard"
    signal done(var result)

    AddPlaylistModel {
        id: wizardModel
        onFinished: wizard.done(true)
    }

    StackView {
        id: navigator
        objectName: "wizardNavigator"
        anchors.fill: parent
        initialItem: PlaylistSourceChooser {
            model: wizardModel
            onCloseRequested: wizard.done(null)
        }
    }
}
