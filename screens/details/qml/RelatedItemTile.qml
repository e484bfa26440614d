import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Image

// A tile of the "Recommendations" and "Similar" rows: the picture on a 16:9 card with the logo
// at its foot (the name shows until the picture is there), darkened while the pointer is over
// it; below, the name and the tagline.
Column {
    id: tile
    required property int index
    required property string title
    required property string image
    required property string logo
    required property string tagline
    // Set while the pointer is over the card.
    property bool hovered: hover.hovered
    signal opened()
    width: 300
    spacing: 8

    Rectangle {
        id: card
        objectName: "relatedCard" + tile.index
        width: tile.width
        height: width * 9 / 16
        radius: 5
        color: Theme.surface
        clip: true
        Label {
            anchors { fill: parent; margins: 8 }
            text: tile.title
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        RemoteImage {
            objectName: "relatedPicture" + tile.index
            anchors.fill: parent
            address: tile.image
        }
        RemoteImage {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 8 }
            width: card.width * 0.66
            height: card.height * 0.33
            address: tile.logo
            fillMode: Image.PreserveAspectFit
        }
        Rectangle {
            objectName: "relatedShade" + tile.index
            anchors.fill: parent
            color: Theme.videoBackground
            opacity: tile.hovered ? 0.5 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }
        HoverHandler { id: hover }
        TapHandler { onTapped: tile.opened() }
    }
    Label {
        width: tile.width
        text: tile.title
        font.bold: true
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Label {
        width: tile.width
        text: tile.tagline
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
    }
}
