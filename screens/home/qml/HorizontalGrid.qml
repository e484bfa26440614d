pragma ComponentBehavior: Bound

import QtQuick
import Vireo.Screens.Home
import Vireo.Screens.Category

// A sideways grid of a home row's tiles: the categories in 2 rows of tiles 1.5 times as wide as
// high, or the trending items in 3 rows of tiles 4 times as wide, 12 px apart, filling the height
// it is given. Each cell holds its tile and the gap after it, so the grid reaches 12 px below the
// last row: a grid of the given height alone would fit one row less. A category opens its page,
// a trending item its details; a tile's menu is asked of the row's view.
Item {
    id: root
    required property RowItemsModel items
    // "categories" or "trending".
    required property string kind
    signal menuRequested(int index)
    readonly property int rows: kind === "categories" ? 2 : 3
    readonly property real aspect: kind === "categories" ? 1.5 : 4
    readonly property real tileHeight: (height - 12 * (rows - 1)) / rows
    readonly property alias grid: grid

    GridView {
        id: grid
        objectName: "rowGrid"
        model: root.items
        delegate: root.kind === "categories" ? categoryTile : trendingTile
        width: root.width
        // Half a pixel more, so that a rounding error costs no row.
        height: root.height + 12.5
        flow: GridView.FlowTopToBottom
        cellHeight: root.tileHeight + 12
        cellWidth: root.tileHeight * root.aspect + 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 480
        reuseItems: true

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
                grid.contentX = Math.max(0, Math.min(grid.contentWidth - grid.width, grid.contentX + sideways));
            }
        }
    }

    Component {
        id: categoryTile
        CategoryTile {
            onClicked: Categories.openCategoryPage(type, key, title)
        }
    }
    Component {
        id: trendingTile
        TrendingTile {
            onClicked: root.items.openDetails(index)
            onMenuRequested: root.menuRequested(index)
        }
    }
}
