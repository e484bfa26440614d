import QtQuick

// A sideways grid of `rows` rows whose tiles are `aspect` times as wide as high, 12 px apart.
GridView {
    id: grid
    property int rows: 2
    property real aspect: 1.5
    readonly property real tileHeight: (height - 12 * (rows - 1)) / rows

    objectName: "rowGrid"
    flow: GridView.FlowTopToBottom
    cellHeight: tileHeight + 12
    cellWidth: tileHeight * aspect + 12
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
