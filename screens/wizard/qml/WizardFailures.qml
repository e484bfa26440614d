import QtQuick
import Vireo.App.Dialogs

// Shows the model's failures in the error dialog while the page it belongs to is shown.
Connections {
    property bool shown: true
    function onFailed(message) {
        if (shown)
            DialogHost.showErrorDialog(message);
    }
}
