import QtQuick
import Vireo.App.Root

// The root view made when start-up has completed: installs the application's providers, then
// shows MainApp below them.
Item {
    id: root
    // The player controller that start-up made.
    property QtObject playerController: null

    AppProvidersInstaller {
        id: installer
        playerController: root.playerController
    }

    Loader {
        anchors.fill: parent
        active: installer.installed
        sourceComponent: Component {
            MainApp {}
        }
    }
}
