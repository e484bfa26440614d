import QtQuick
import QtQuick.Controls
import Vireo.Ui.Dialogs

// The home page of the settings pages' window tests: pushes a page (a QML file) with its inputs
// onto the application's navigator, which makes it and destroys it when it leaves.
Page {
    id: home
    objectName: "testHome"

    function open(url, properties) {
        return Pages.pushPage(home, url, properties);
    }
    // Leaves the page on top.
    function back() {
        const navigator = Pages.nearestNavigator(home);
        if (navigator && navigator.depth > 1)
            navigator.pop();
    }
}
