import QtQuick
import QtQuick.Controls

// Every page of the application's navigator: the page (a QML file) under the application's
// context-menu overlay, a new overlay with each page; without a page, an empty 0 x 0 box.
Item {
    id: wrapper
    property string page
    objectName: "appPage"
    readonly property Item pageItem: content.item as Item
    implicitWidth: pageItem ? pageItem.implicitWidth : 0
    implicitHeight: pageItem ? pageItem.implicitHeight : 0

    Loader {
        id: content
        anchors.fill: parent
        active: wrapper.page !== ""
        source: wrapper.page
    }

    // Places a context menu at the pointer: overlay.popup(menu) opens the menu where the pointer is.
    Item {
        id: overlay
        objectName: "contextMenuOverlay"
        anchors.fill: parent
        function popup(menu) {
            menu.parent = overlay;
            menu.popup();
        }
    }

    readonly property Item contextMenuOverlay: overlay
}
