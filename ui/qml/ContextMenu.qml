pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui

// Over the whole application: follows the pointer and shows one pop-up menu at a time where it
// is, opening towards the side of the window with more room. A press beside the menu or Escape
// closes it.
Item {
    id: root
    objectName: "contextMenu"

    property point pointer: Qt.point(width / 2, height / 2)
    property var entries: []

    // Where the open menu was asked for.
    property point anchor
    property bool towardsLeft: false
    property bool upwards: false

    function show(list) {
        card.close();
        entries = list;
        anchor = pointer;
        towardsLeft = pointer.x > width / 2;
        upwards = pointer.y > height / 2;
        card.open();
    }

    // Follows the pointer as a handler of the window's content item, not of this layer: hover
    // goes to the topmost item that takes it and no further, so a whole-window layer above the
    // pages taking it would leave every hover effect below it dead. An enclosing item is
    // offered the hover after the items inside it and takes it from none of them; the content
    // item encloses the pages and the card dialogs over them alike.
    HoverHandler {
        parent: root.Window.contentItem ? root.Window.contentItem : root.parent
        onPointChanged: root.pointer = root.mapFromItem(null, point.scenePosition)
    }
    Popup {
        id: card
        objectName: "contextMenuCard"
        width: 200
        padding: 6
        x: Math.max(0, Math.min(root.width - width, root.towardsLeft ? root.anchor.x - width : root.anchor.x))
        y: Math.max(0, Math.min(root.height - height, root.upwards ? root.anchor.y - height : root.anchor.y))
        modal: false
        // Takes the keyboard focus, so that Escape closes it.
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 8
            color: Theme.surface
        }
        contentItem: Column {
            spacing: 4
            Repeater {
                model: root.entries
                delegate: ContextMenuItem {
                    required property int index
                    required property var modelData
                    objectName: "contextMenuItem" + index
                    width: card.availableWidth
                    text: modelData.text
                    iconSource: modelData.icon || ""
                    onClicked: {
                        card.close();
                        modelData.action();
                    }
                }
            }
        }
    }

    Component.onCompleted: ContextMenus.host = root
    Component.onDestruction: {
        if (ContextMenus.host === root)
            ContextMenus.host = null;
    }
}
