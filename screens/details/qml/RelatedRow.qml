pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Details

// "Recommendations" or "Similar": the title above a row of related tiles; absent when empty.
Column {
    id: row
    required property string title
    required property VodTileListModel items
    signal opened(int index)
    visible: list.count > 0
    spacing: 8

    Label { x: 12; text: row.title; font.pixelSize: Theme.titleLargeSize; font.bold: true }
    ListView {
        id: list
        width: row.width
        height: 280
        orientation: ListView.Horizontal
        spacing: 16
        leftMargin: 12
        rightMargin: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: row.items
        delegate: RelatedItemTile {
            id: tile
            objectName: row.objectName + "Tile" + tile.index
            onOpened: row.opened(tile.index)
        }
    }
}
