pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The screen's list of channels: a tap of a tile asks to play its row, a menu request names the
// row and the tile the menu opens by. A file of its own, so that its delegates are bound to it
// (the screen's loader and dialog components cannot be bound under Qt 6.4).
ListView {
    id: list
    signal playRequested(int row)
    signal menuRequested(int row, Item tile)

    clip: true
    reuseItems: true
    delegate: ChannelTile {
        id: tile
        width: list.width
        onTapped: (index) => list.playRequested(index)
        onMenuRequested: (index) => list.menuRequested(index, tile)
    }
    ScrollBar.vertical: ScrollBar {}
}
