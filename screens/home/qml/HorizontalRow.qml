pragma ComponentBehavior: Bound

import QtQuick
import Vireo.Screens.Tiles
import Vireo.Screens.Home

// A sideways list of a home row's tiles, built on demand as it scrolls: channel cards, resume
// tiles or posters by the row's kind. Scrolls by dragging, by a sideways (or Shift +) wheel and
// by the arrow keys; chevrons at its ends page it. A tile's click acts on its item; its menu is
// asked of the row's view.
Item {
    id: row
    required property RowItemsModel items
    required property string kind
    signal menuRequested(int index)
    readonly property alias list: list

    function page(direction) {
        scroll.to = Math.max(0, Math.min(list.contentWidth - list.width, list.contentX + direction * list.width * 0.8));
        scroll.restart();
    }

    ListView {
        id: list
        objectName: "rowList"
        anchors.fill: parent
        model: row.items
        delegate: row.kind === "channels" ? channelCard : (row.kind === "resume" ? resumeTile : vodTile)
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

    Component {
        id: vodTile
        VodTile {
            height: list.height
            onClicked: row.items.openDetails(index)
            onMenuRequested: row.menuRequested(index)
        }
    }
    Component {
        id: resumeTile
        ResumeTile {
            height: list.height
            onClicked: row.items.openDetails(index)
            onMenuRequested: row.menuRequested(index)
        }
    }
    Component {
        id: channelCard
        ChannelCard {
            height: list.height
            onClicked: row.items.playChannel(index)
            onMenuRequested: row.menuRequested(index)
        }
    }
}
