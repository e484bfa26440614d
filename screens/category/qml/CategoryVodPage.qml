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

        // Light on purpose: a row of new tiles comes into view every few frames while scrolling.
        delegate: Item {
            id: cell
            required property int index
            required property string title
            required property string image
            width: grid.cellWidth // qmllint disable unqualified
            height: grid.cellHeight // qmllint disable unqualified

            Rectangle {
                id: tile
                objectName: "categoryVodTile" + cell.index
                anchors.fill: parent
                anchors.margins: 12 // half the gap between cells
                radius: 5
                color: Theme.surface
                clip: true

                Text {
                    anchors.fill: parent
                    anchors.margins: 8
                    text: cell.title
                    color: Theme.onSurface
                    font.pixelSize: 14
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
                    sourceSize.width: width
                    sourceSize.height: height
                    source: cell.image
                    visible: status === Image.Ready
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: Theme.playerBackground
                    visible: opacity > 0
                    opacity: hover.hovered ? 0.5 : 0
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 100
                        }
                    }
                }
                HoverHandler {
                    id: hover
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    // The details page opens on the navigator, below the dialogs: this card closes.
                    onTapped: {
                        page.viewModel.open(cell.index); // qmllint disable unqualified
                        page.done(null); // qmllint disable unqualified
                    }
                }
            }
        }
    }

    Component.onCompleted: viewModel.load()
}
