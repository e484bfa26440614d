import QtQuick
import QtQuick.Controls
import Vireo.App.Dialogs

// Shows what DialogHost asks for, above the application view given as blurSource. A page pushed
// onto pageStack while a card is open lies over the card: the card steps aside, keeping its
// content as it was, until pageStack is back at the page it was opened over.
Item {
    id: layer
    property Item blurSource
    property StackView pageStack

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

    function finish(requestId, result, popup) {
        DialogHost.complete(requestId, result === undefined ? null : result);
        popup.destroy();
    }

    Connections {
        target: DialogHost
        function onAlertRequested(id, title, text, actions, barrierLabel) {
            const popup = alertComponent.createObject(layer, {
                requestId: id, title: title, text: text, actions: actions, barrierLabel: barrierLabel
            });
            popup.finished.connect((requestId, result) => layer.finish(requestId, result, popup));
            popup.open();
        }
        function onComponentRequested(id, content, barrierLabel, card) {
            const popup = (card ? cardComponent : contentComponent).createObject(layer, {
                requestId: id, content: content, barrierLabel: barrierLabel
            });
            if (card) {
                popup.blurSource = Qt.binding(() => layer.blurSource);
                const depth = layer.pageStack ? layer.pageStack.depth : 0;
                popup.covered = Qt.binding(() => layer.pageStack !== null && layer.pageStack.depth > depth);
            }
            popup.finished.connect((requestId, result) => layer.finish(requestId, result, popup));
            popup.open();
        }
    }

    Component.onCompleted: DialogHost.attachView()
}
