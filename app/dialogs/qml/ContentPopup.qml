import QtQuick
import QtQuick.Controls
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

    Overlay.modal: Barrier {
        label: dialog.barrierLabel // qmllint disable unqualified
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
