pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Vireo.Ui

// The card dialog: the application blurred behind a 4:3 card with rounded corners, kept a tenth
// of the window's height away from the top and the bottom. The content is made with
// contentProperties and may declare `signal done(var result)` to close it with a result; a press
// beside the card or Escape dismisses it.
Popup {
    id: popup
    objectName: "cardDialog"
    property int requestId: 0
    property string barrierLabel
    property Component content
    property var contentProperties: ({})
    property Item blurSource
    property var outcome: undefined
    // A page lies over the card: it steps aside (closed, its content kept) and opens again when
    // the page has gone. A card already closing for good goes on closing.
    property bool covered: false
    property bool aside: false
    property bool leaving: false
    signal finished(int requestId, var result)

    readonly property real insetY: height / 10
    readonly property real cardWidth: Math.min(width, (height - 2 * insetY) * 4 / 3)
    readonly property real cardHeight: cardWidth * 3 / 4

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    background: Item {}

    // Fades only, so the card keeps its place while it appears.
    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 150
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: 150
        }
    }

    Overlay.modal: Barrier {
        label: popup.barrierLabel
        dimmed: false
    }

    ShaderEffectSource {
        id: appImage
        anchors.fill: parent
        // Only while shown: the source keeps a reference on the window of the item it draws.
        sourceItem: popup.visible ? popup.blurSource : null
        visible: false
    }
    GaussianBlur {
        anchors.fill: parent
        source: appImage
        visible: popup.blurSource !== null
        radius: 24
        samples: 49
        deviation: 10
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
    }
    MouseArea {
        anchors.fill: parent
        onClicked: popup.close()
    }

    // The card, clipped to its rounded corners by a layer effect, so that it stays visible and
    // its content takes presses (a hidden item drawn through a mask receives none); presses on
    // the card never reach the dismissing area behind it.
    Item {
        id: card
        objectName: "card"
        width: popup.cardWidth
        height: popup.cardHeight
        anchors.centerIn: parent
        // The software renderer draws no effects: there the card keeps square corners.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: cardMask
        }

        MouseArea {
            anchors.fill: parent
        }
        Item {
            id: holder
            anchors.fill: parent
        }
    }
    property Item shown: null
    Component.onCompleted: {
        shown = content ? content.createObject(holder, contentProperties || {}) : null;
        if (shown)
            shown.anchors.fill = holder;
    }
    // The mask is drawn only into its texture: a hidden item would give an empty one.
    Rectangle {
        id: cardShape
        width: card.width
        height: card.height
        radius: 8
        antialiasing: true
    }
    ShaderEffectSource {
        id: cardMask
        width: card.width
        height: card.height
        sourceItem: cardShape
        hideSource: true
        visible: false
    }

    Connections {
        target: popup.shown
        ignoreUnknownSignals: true
        function onDone(value) {
            popup.outcome = value;
            if (popup.aside) {
                popup.leaving = true;
                popup.finished(popup.requestId, popup.outcome);
            } else {
                popup.close();
            }
        }
    }

    onCoveredChanged: {
        if (leaving)
            return;
        if (covered) {
            aside = true;
            close();
        } else if (aside) {
            aside = false;
            open();
        }
    }
    onAboutToHide: {
        if (!aside)
            leaving = true;
    }
    onClosed: {
        if (!aside)
            finished(requestId, outcome);
    }
}
