import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Image

// A poster (2:3): the title on a dark surface, the cover (else the backdrop) above it; the
// title is what shows until the picture has loaded, or when it cannot be.
AbstractButton {
    id: tile
    required property int index
    required property string title
    required property string image

    objectName: "vodTile"
    width: height * 2 / 3
    hoverEnabled: true

    background: Rectangle {
        radius: 5
        color: Theme.tileSurface
        clip: true
        Label {
            anchors.fill: parent
            anchors.margins: 8
            text: tile.title
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        RemoteImage {
            anchors.fill: parent
            address: tile.image
        }
        HoverVeil {
            anchors.fill: parent
            hovered: tile.hovered
        }
    }
    contentItem: Item {}
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
