import QtQuick
import Vireo.App.Startup

// Start-up view: shows nothing while the application starts, then `appView`, or the error
// when the start-up failed. What start-up made reaches the views through the registry.
Item {
    id: root

    // The application's root view, made once start-up has completed.
    property Component appView
    readonly property alias startup: gate

    StartupGateState {
        id: gate
    }

    Loader {
        anchors.fill: parent
        active: gate.status === StartupGateState.Completed
        sourceComponent: root.appView
    }

    Loader {
        id: errorLoader
        anchors.fill: parent
        active: gate.status === StartupGateState.Failed
        sourceComponent: Component {
            StartupErrorView {}
        }
    }

    Binding {
        target: errorLoader.item
        property: "message"
        value: gate.errorMessage
        when: errorLoader.item !== null
    }
}
