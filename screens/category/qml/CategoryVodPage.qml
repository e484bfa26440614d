pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Category
import Vireo.Screens.Menus
import Vireo.Screens.Tiles

// All movies or series of one category: its name over a grid of posters, 5 columns with 24 px
// between the cells; the grid reads only the items of the cells it shows.
Page {
    id: page
    objectName: "categoryVodPage"

    required property CategoryVodPageViewModel viewModel
    signal done(var result)

    background: Rectangle {
        color: Theme.background
    }

    // Laid out by anchors, not as the page's header: a page over this card hides it, and a hidden
    // header would hand its room to the grid, which would scroll to fit.
    ToolBar {
        id: titleBar
        width: parent.width
        objectName: "categoryVodTitleBar"
        background: Rectangle {
            color: Theme.surface
        }
        Label {
            objectName: "categoryVodTitle"
            anchors.fill: parent
            leftPadding: 16
            rightPadding: 16
            verticalAlignment: Text.AlignVCenter
            text: page.viewModel.title
            font.pixelSize: Theme.titleLargeSize
            elide: Text.ElideRight
        }
    }

    GridView {
        id: grid
        objectName: "categoryVodGrid"

        readonly property int columns: 5
        readonly property int gap: 24

        anchors.fill: parent
        anchors.topMargin: titleBar.height + 12 - gap / 2
        anchors.leftMargin: 12 - gap / 2
        anchors.rightMargin: 12 - gap / 2
        anchors.bottomMargin: 12 - gap / 2
        clip: true
        model: page.viewModel.items
        cellWidth: Math.floor(width / columns)
        cellHeight: Math.floor((cellWidth - gap) * 3 / 2) + gap
        cacheBuffer: cellHeight
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // The poster tiles of the home rows; a tile's page opens on top of this card, which
        // waits under it with its place in the grid.
        delegate: Item {
            id: cell
            required property int index
            required property string title
            required property string image
            required property string key
            width: grid.cellWidth
            height: grid.cellHeight

            VodTile {
                id: tile
                objectName: "categoryVodTile" + cell.index
                x: 12 // half the gap between cells
                y: 12
                height: cell.height - 24
                index: cell.index
                title: cell.title
                image: cell.image
                onClicked: page.viewModel.open(cell.index)
                onMenuRequested: Menus.showVodContextMenu(tile, page.viewModel.type, cell.key)
            }
        }
    }

    Component.onCompleted: viewModel.load()
}
