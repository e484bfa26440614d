import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Image

// One episode of the list: its picture with the progress of its playback, its label, name and
// the "Details" link. Pressing the picture plays it; a secondary click or a long press on the
// picture, and the texts below it, open its sheet.
Column {
    id: tile
    required property int index
    required property string label
    required property string title
    required property string image
    required property bool hasPlayback
    required property real progress
    required property string detailsText
    signal play()
    signal openDetails()
    // The list makes it 1.1 times as wide as high.
    spacing: 8

    Rectangle {
        objectName: "episodePicture" + tile.index
        width: tile.width
        height: tile.height - texts.height - tile.spacing
        radius: 5
        color: Theme.surface
        clip: true
        Label {
            anchors { fill: parent; margins: 8 }
            text: tile.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        RemoteImage {
            objectName: "episodeStill" + tile.index
            anchors.fill: parent
            address: tile.image
        }
        Item {
            objectName: "episodeProgress" + tile.index
            visible: tile.hasPlayback
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
            height: 4
            Rectangle {
                width: parent.width * tile.progress
                height: parent.height
                color: Theme.playerForeground
                opacity: 0.85
            }
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: tile.play()
            onLongPressed: tile.openDetails()
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: tile.openDetails()
        }
    }
    Column {
        id: texts
        objectName: "episodeTexts" + tile.index
        width: tile.width
        spacing: 4
        Label { width: parent.width; text: tile.label; elide: Text.ElideRight }
        // The name and room for a second line: every tile's "Details" lies at the same height.
        Label {
            id: name
            objectName: "episodeName" + tile.index
            width: parent.width
            height: Math.ceil(2 * fontMetrics.lineSpacing)
            text: tile.title
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            FontMetrics { id: fontMetrics; font: name.font }
        }
        Label { width: parent.width; text: tile.detailsText; color: Theme.accent; elide: Text.ElideRight }
        TapHandler { onTapped: tile.openDetails() }
    }
}
