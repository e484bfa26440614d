import QtQuick
import QtQuick.Controls
import Vireo.App.Home
import Vireo.Ui

// The home page of the account pages' window tests: the application's side panel, opened on a
// route as the home frame opens it (over a blank root page of the test's own).
Page {
    id: home
    objectName: "testHome"
    background: Rectangle {
        color: Theme.background
    }

    function openOn(route) {
        panel.openOn(route, {});
    }

    SidePanel {
        id: panel
    }
}
