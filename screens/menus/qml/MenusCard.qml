import QtQuick

// A card's content loaded by address with its inputs; closes the card when the content does.
Loader {
    id: loader
    property string page
    // Called with this loader (the owner of what it makes) when the content is loaded: answers
    // the content's properties.
    property var inputs: null
    signal done(var result)

    Component.onCompleted: {
        const make = inputs;
        setSource(Qt.resolvedUrl(page), make ? make(loader) : {});
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onDone(result) {
            loader.done(result);
        }
    }
}
