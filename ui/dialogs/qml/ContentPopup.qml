pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vireo.Ui

// A platform dialog around a view's content. The content may declare `signal done(var result)`
// to close the dialog with a result; Escape dismisses it. The dialog takes the keyboard focus, so
// the content's field marked `focus: true` is ready for typing.
Dialog {
    id: dialog
    objectName: "contentDialog"
    property int requestId: 0
    property string barrierLabel
    property Component content
    property var outcome: undefined
    signal finished(int requestId, var result)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true

    // A surface of its own: the style's raised background draws through an effect layer that not
    // every renderer shows, which left the dialog see-through.
    Material.background: Theme.surface
    background: Rectangle {
        color: Theme.surface
        radius: 4
    }

    Overlay.modal: Barrier {
        label: dialog.barrierLabel
    }

    Loader {
        id: loader
        focus: true
        sourceComponent: dialog.content
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onDone(value) {
            dialog.outcome = value;
            dialog.close();
        }
    }

    onClosed: finished(requestId, outcome)
}
