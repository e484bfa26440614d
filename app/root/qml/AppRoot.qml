import QtQuick
import Vireo.App.Root

// The root view made when start-up has completed: installs the application's providers, then
// shows MainApp below them.
Item {
    id: root

    AppProvidersInstaller {
        id: installer
    }

    Loader {
        anchors.fill: parent
        active: installer.installed
        sourceComponent: Component {
            MainApp {}
        }
    }
}
