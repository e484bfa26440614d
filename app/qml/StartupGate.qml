import QtQuick
import Vireo.App

// Start-up view: shows nothing while the application starts, then `appView`, or the error
// when the start-up failed.
Item {
    id: root

    // The application's root view, made once start-up has completed. A `playerController`
    // property of its root item receives the player that start-up made.
    property Component appView
    readonly property alias startup: gate

    StartupGateState {
        id: gate
    }

    Loader {
        id: appLoader
        anchors.fill: parent
        active: gate.status === StartupGateState.Completed
        sourceComponent: root.appView
    }

    Binding {
        target: appLoader.item
        property: "playerController"
        value: gate.playerController
        when: appLoader.item !== null && "playerController" in appLoader.item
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
