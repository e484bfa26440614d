pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Home
import Vireo.Screens.Details

// Pages of featured items, each the item's large header, changed only by the user (drag or a
// dot); the row's title at the top right.
Item {
    id: carousel
    required property RowItemsModel model
    property string title

    objectName: "featuredCarousel"

    ListView {
        id: pages
        objectName: "featuredPages"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 500
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // None once the row is gone, while the carousel is being taken down.
        model: carousel.model ? carousel.model.headers : null
        delegate: Item {
            id: page
            required property int index
            required property VodHeaderViewModel header
            objectName: "featuredPage" + index
            width: ListView.view.width
            height: ListView.view.height
            // The page's offset from the centred place, in pages, within [-1, 1].
            readonly property real position: {
                const p = width > 0 ? (x - ListView.view.contentX) / width : 0;
                return isNaN(p) ? 0 : Math.max(-1, Math.min(1, p));
            }

            VodHeader {
                anchors.fill: parent
                viewModel: page.header
                pagePosition: page.position
                visibleFraction: 1 - Math.abs(pagePosition)
            }
        }
    }

    Label {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24
        text: carousel.title
        font.pixelSize: 28
        font.weight: Font.ExtraBold
        maximumLineCount: 2
        style: Text.Raised
        styleColor: Theme.shade
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            // One dot per item; the list of featured items is short.
            model: pages.count
            delegate: Rectangle {
                id: dot
                required property int index
                objectName: "carouselDot" + index
                width: 8
                height: 8
                radius: 4
                color: Theme.onSurface
                opacity: pages.currentIndex === index ? 1 : 0.35
                // Takes the press, so the page's header under it opens nothing.
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    cursorShape: Qt.PointingHandCursor
                    onClicked: pages.currentIndex = dot.index
                }
            }
        }
    }
}
