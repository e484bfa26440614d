import QtQuick
import QtQuick.Controls
import Vireo.Ui

// Over the whole application: follows the pointer and shows the menus that ContextMenuHost makes,
// one at a time, where the pointer is when a menu is ready, opening towards the side of the
// window with more room. A press beside the menu or Escape closes it; closing it frees its
// content and the content's view model.
Item {
    id: root
    objectName: "contextMenu"

    property point pointer: Qt.point(width / 2, height / 2)
    // The content on the open menu, or null.
    property Item shown: null

    // Where the open menu was asked for.
    property point anchor
    property bool towardsLeft: false
    property bool upwards: false

    // A content made by the host: shown once it is ready, while the item that asked is shown (a
    // deleted one reads as not visible); dropped when it asks to close first.
    function take(content, context) {
        let settled = false;
        const settle = show => {
            if (settled)
                return;
            settled = true;
            if (show && (context === null || context.visible === true))
                present(content);
            else
                content.destroy();
        };
        content.done.connect(() => {
            if (root.shown === content)
                card.close();
            else
                settle(false);
        });
        content.readyChanged.connect(() => {
            if (content.ready)
                settle(true);
        });
        if (content.ready)
            settle(true);
    }

    function present(content) {
        const replaced = shown;
        shown = null;
        if (replaced)
            replaced.destroy();
        card.close();
        content.parent = card.contentItem;
        content.width = Qt.binding(() => card.availableWidth);
        content.visible = true;
        shown = content;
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
        // Holds the shown menu's content.
        contentItem: Item {
            implicitHeight: root.shown ? root.shown.implicitHeight : 0
        }
        // Reopened for the next menu meanwhile, it keeps that one.
        onClosed: {
            if (card.visible || !root.shown)
                return;
            const closing = root.shown;
            root.shown = null;
            closing.destroy();
        }
    }

    Connections {
        target: ContextMenuHost
        function onMenuMade(content, context) {
            root.take(content, context);
        }
    }

    Component.onCompleted: ContextMenuHost.attachView(root)
}
