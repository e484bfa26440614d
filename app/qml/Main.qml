import QtQuick
import QtQuick.Controls
import Vireo.App.Root
import Vireo.App.Startup
import Vireo.Legacy.Gate
import QtQuick.Controls.Material

// The application window. The window set-up of start-up gives it its title, minimum size and
// shows it.
ApplicationWindow {
    id: window

    required property bool needsMigration

    width: 1280
    height: 720
    visible: false
    Material.theme: Material.Dark

    MigrationGate {
        anchors.fill: parent
        needsMigration: window.needsMigration
        next: Component {
            StartupGate {
                appView: Component {
                    MainApp {}
                }
            }
        }
    }
}
