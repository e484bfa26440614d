import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Image

// A poster (2:3): the title on a dark surface, the cover (else the backdrop) above it; the
// title is what shows until the picture has loaded, or when it cannot be. Its menu opens by the
// "more" button shown while the pointer is over it, or by the secondary button.
AbstractButton {
    id: tile
    required property int index
    required property string title
    required property string image
    signal menuRequested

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
    SecondaryTap {
        onMenuRequested: tile.menuRequested()
    }
    ToolButton {
        id: more
        objectName: "vodTileMore"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        width: 32
        height: 32
        padding: 0
        hoverEnabled: true
        visible: tile.hovered || hovered
        display: AbstractButton.IconOnly
        icon.source: "icons/more.svg"
        icon.width: 32
        icon.height: 32
        icon.color: hovered ? Theme.accent : Theme.mutedText
        background: Item {}
        onClicked: tile.menuRequested()
    }
}
