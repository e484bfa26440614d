import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Screens.Tiles
import Vireo.Screens.Image

// One entry of the trending grid: picture (16:9), its place in the list, title and rating.
AbstractButton {
    id: tile
    required property int index
    required property string title
    required property string wideImage
    required property string rating
    required property int number
    signal menuRequested

    objectName: "trendingTile"
    readonly property GridView grid: GridView.view as GridView
    width: grid ? grid.cellWidth - 12 : 0
    height: grid ? grid.cellHeight - 12 : 0
    hoverEnabled: true

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: height * 16 / 9
            radius: 5
            color: Theme.tileSurface
            clip: true
            RemoteImage {
                anchors.fill: parent
                address: tile.wideImage
            }
            HoverVeil {
                anchors.fill: parent
                hovered: tile.hovered
            }
        }
        Label {
            text: tile.number
            font.pixelSize: 40
            font.weight: Font.Bold
            opacity: 0.5
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: tile.title
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                visible: tile.rating !== ""
                text: tile.rating + " / 10"
                font.pixelSize: 12
                color: Theme.mutedText
            }
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    SecondaryTap {
        onMenuRequested: tile.menuRequested()
    }
}
