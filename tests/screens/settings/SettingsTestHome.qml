import QtQuick
import QtQuick.Controls
import Vireo.App.Dialogs

// The home page of the settings pages' window tests: pushes a page with its inputs onto the
// application's navigator.
Page {
    id: home
    objectName: "testHome"

    function open(url, properties) {
        const component = Qt.createComponent(url);
        if (component.status !== Component.Ready) {
            console.warn(component.errorString());
            return null;
        }
        const page = component.createObject(home, properties);
        return Pages.pushPage(home, page);
    }
    // Leaves the page on top.
    function back() {
        const navigator = Pages.nearestNavigator(home);
        if (navigator && navigator.depth > 1)
            navigator.pop();
    }
}
