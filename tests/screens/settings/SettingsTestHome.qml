import QtQuick
import QtQuick.Controls
import Vireo.App.Home
import Vireo.Ui

// The home page of the settings pages' window tests: the application's side panel, which opens
// on a route when asked (SidePanelNavigator.show), as in the home frame.
Page {
    id: home
    objectName: "testHome"
    background: Rectangle {
        color: Theme.background
    }

    // Back one page, as Escape does.
    function back() {
        panel.back();
    }

    SidePanel {
        id: panel
    }
}
