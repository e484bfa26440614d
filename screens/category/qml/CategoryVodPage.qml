import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Category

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

    header: ToolBar {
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
        anchors.margins: 12 - gap / 2
        clip: true
        model: page.viewModel.items
        cellWidth: Math.floor(width / columns)
        cellHeight: Math.floor((cellWidth - gap) * 3 / 2) + gap
        cacheBuffer: cellHeight
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: cell
            required property int index
            required property string title
            required property string image
            width: grid.cellWidth
            height: grid.cellHeight

            AbstractButton {
                id: tile
                objectName: "categoryVodTile" + cell.index
                anchors.fill: parent
                anchors.margins: grid.gap / 2
                hoverEnabled: true
                onClicked: page.viewModel.open(cell.index)

                background: Rectangle {
                    radius: 5
                    color: Theme.surface
                    clip: true
                    Label {
                        anchors.fill: parent
                        anchors.margins: 8
                        text: cell.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    Image {
                        anchors.fill: parent
                        asynchronous: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize: Qt.size(width, height)
                        source: cell.image
                        visible: status === Image.Ready
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 5
                        color: Theme.playerBackground
                        opacity: tile.hovered ? 0.5 : 0
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 100
                            }
                        }
                    }
                }
                contentItem: Item {}
            }
        }
    }

    Component.onCompleted: viewModel.load()
}
