pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vireo.Ui

// An alert in the platform's style; every button closes it with its index.
Dialog {
    id: alert
    objectName: "alertDialog"
    property int requestId: 0
    property string barrierLabel
    property string text
    property var actions: []
    property var outcome: undefined
    signal finished(int requestId, var result)

    function finishWith(value) {
        outcome = value;
        close();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Takes the keyboard focus, so that Escape dismisses it.
    focus: true
    width: Math.min(560, parent ? parent.width * 0.8 : 560)
    font.capitalization: Font.MixedCase

    // A surface of its own: the style's raised background draws through an effect layer that not
    // every renderer shows, which left the dialog see-through.
    Material.background: Theme.surface
    background: Rectangle {
        color: Theme.surface
        radius: 4
    }

    Overlay.modal: Barrier {
        label: alert.barrierLabel
    }

    contentItem: Label {
        objectName: "alertText"
        text: alert.text
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Repeater {
            model: alert.actions
            Button {
                required property string modelData
                required property int index
                objectName: "alertAction"
                text: modelData
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: alert.finishWith(index)
            }
        }
    }

    onClosed: finished(requestId, outcome)
}
