import QtQuick
import QtQuick.Templates as T
import Vireo.Ui.Dialogs

// Shows what DialogHost asks for, above the application view given as blurSource. A page pushed
// on the application's navigator after a dialog opened lies above it: the dialog steps aside
// (still open, its content kept) until the navigator is back at the depth it was opened at.
Item {
    id: layer
    property Item blurSource
    property T.StackView navigator
    // The dialogs shown or stepped aside, oldest first: {popup, depth (of the navigator when it
    // opened), suspended}.
    property var popups: []

    Component {
        id: alertComponent
        AlertPopup {}
    }
    Component {
        id: contentComponent
        ContentPopup {}
    }
    Component {
        id: cardComponent
        CardPopup {}
    }

    function depth() {
        return navigator ? navigator.depth : 0;
    }

    function show(popup) {
        const entry = { popup: popup, depth: depth(), suspended: false };
        popups = popups.concat([entry]);
        popup.finished.connect((requestId, result) => {
            if (entry.suspended)
                return;
            popups = popups.filter(e => e !== entry);
            DialogHost.complete(requestId, result === undefined ? null : result);
            popup.destroy();
        });
        popup.open();
    }

    function followNavigator() {
        const now = depth();
        for (const entry of popups) {
            // A card steps aside by itself, so that it can still be closed while a page lies over it.
            if (entry.popup.covered !== undefined) {
                entry.popup.covered = now > entry.depth;
                continue;
            }
            if (now > entry.depth && !entry.suspended) {
                entry.suspended = true;
                entry.popup.close();
            } else if (now <= entry.depth && entry.suspended) {
                entry.suspended = false;
                entry.popup.open();
            }
        }
    }

    Connections {
        target: layer.navigator
        function onDepthChanged() {
            layer.followNavigator();
        }
    }

    Connections {
        target: DialogHost
        function onAlertRequested(id, title, text, actions, barrierLabel) {
            layer.show(alertComponent.createObject(layer, {
                requestId: id, title: title, text: text, actions: actions, barrierLabel: barrierLabel
            }));
        }
        function onComponentRequested(id, content, barrierLabel, card, properties) {
            const popup = card ? cardComponent.createObject(layer, {
                requestId: id, content: content, contentProperties: properties, barrierLabel: barrierLabel
            }) : contentComponent.createObject(layer, {
                requestId: id, content: content, barrierLabel: barrierLabel
            });
            if (card)
                popup.blurSource = Qt.binding(() => layer.blurSource);
            layer.show(popup);
            // The content of a route's card owns its view model; a card without it does not stay.
            if (card && !DialogHost.contentMade(id, popup.shown))
                popup.close();
        }
    }

    Component.onCompleted: DialogHost.attachView(layer)
}
