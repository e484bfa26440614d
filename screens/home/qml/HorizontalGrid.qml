import QtQuick

// A sideways grid of `rows` rows whose tiles are `aspect` times as wide as high, 12 px apart,
// filling the height it is given. Each cell holds its tile and the gap after it, so the grid
// reaches 12 px below the last row: a grid of the given height alone would fit one row less.
Item {
    id: root
    property alias model: grid.model
    property alias delegate: grid.delegate
    property int rows: 2
    property real aspect: 1.5
    readonly property real tileHeight: (height - 12 * (rows - 1)) / rows
    readonly property alias grid: grid

    GridView {
        id: grid
        objectName: "rowGrid"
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
}
