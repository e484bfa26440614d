import QtQuick

// A sideways list of tiles, built on demand as it scrolls. Scrolls by dragging, by a sideways
// (or Shift +) wheel and by the arrow keys; chevrons at its ends page it.
Item {
    id: row
    property alias model: list.model
    property alias delegate: list.delegate
    readonly property alias list: list

    function page(direction) {
        scroll.to = Math.max(0, Math.min(list.contentWidth - list.width, list.contentX + direction * list.width * 0.8));
        scroll.restart();
    }

    ListView {
        id: list
        objectName: "rowList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        cacheBuffer: 480
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 150
        Keys.onLeftPressed: decrementCurrentIndex()
        Keys.onRightPressed: incrementCurrentIndex()
    }

    NumberAnimation {
        id: scroll
        target: list
        property: "contentX"
        duration: 250
        easing.type: Easing.OutCubic
    }

    WheelHandler {
        acceptedModifiers: Qt.NoModifier | Qt.ShiftModifier
        orientation: Qt.Horizontal | Qt.Vertical
        onWheel: event => {
            const sideways = event.angleDelta.x !== 0 ? -event.angleDelta.x
                : (event.modifiers & Qt.ShiftModifier) ? -event.angleDelta.y : 0;
            if (sideways === 0) {
                event.accepted = false;
                return;
            }
            list.contentX = Math.max(0, Math.min(list.contentWidth - list.width, list.contentX + sideways));
        }
    }

    HoverHandler {
        id: hover
    }
    RowChevron {
        anchors.left: parent.left
        visible: hover.hovered && !list.atXBeginning
        pointsLeft: true
        onClicked: row.page(-1)
    }
    RowChevron {
        anchors.right: parent.right
        visible: hover.hovered && !list.atXEnd
        onClicked: row.page(1)
    }
}
