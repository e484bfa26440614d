import QtQuick
import QtQuick.Controls
import Vireo.Ui

// One episode of the list: its picture with the progress of its playback, its label, name and
// the "Details" link. Pressing the picture plays it.
Column {
    id: tile
    required property var episode
    signal play()
    signal restart()
    width: height * 1.1
    spacing: 8

    Rectangle {
        width: tile.width
        height: tile.height - texts.height - tile.spacing
        radius: 5
        color: Theme.surface
        clip: true
        Label {
            anchors { fill: parent; margins: 8 }
            text: tile.episode.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Image {
            anchors.fill: parent
            source: tile.episode.image
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Rectangle {
            visible: tile.episode.hasPlayback
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
            height: 4
            color: Theme.outline
            Rectangle {
                width: parent.width * tile.episode.progress
                height: parent.height
                color: Theme.onSurface
                opacity: 0.85
            }
        }
        TapHandler { onTapped: tile.play() }
    }
    Column {
        id: texts
        width: tile.width
        spacing: 4
        Label { width: parent.width; text: tile.episode.label; elide: Text.ElideRight }
        Label { width: parent.width; text: tile.episode.title; font.bold: true; elide: Text.ElideRight }
    }
}
