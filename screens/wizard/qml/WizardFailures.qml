import QtQuick
import Vireo.Screens.Dialogs
import Vireo.Screens.Wizard

// Shows the model's failures in the error dialog while the page it belongs to is shown.
// The handler lives inside this file so that it sees this file's imports: the handlers of a
// Connections that is a file's root run with the imports of the page that places it.
QtObject {
    id: failures
    property AddPlaylistModel target
    property bool shown: true

    property Connections connections: Connections {
        target: failures.target
        function onFailed(message) {
            if (failures.shown)
                Dialogs.showFailureDialog(message);
        }
    }
}
