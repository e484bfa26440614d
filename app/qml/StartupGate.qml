import QtQuick
import Vireo.App

// Start-up view: shows nothing while the application starts, then `appView`, or the error
// when the start-up failed.
Item {
    id: root

    // The application's root view, made once start-up has completed; it reads `startup`.
    property Component appView
    readonly property alias startup: gate

    StartupGateState {
        id: gate
    }

    Loader {
        anchors.fill: parent
        sourceComponent: gate.status === StartupGateState.Completed ? root.appView
                       : gate.status === StartupGateState.Failed ? errorView
                       : null
    }

    Component {
        id: errorView
        StartupErrorView {
            message: gate.errorMessage
        }
    }
}
