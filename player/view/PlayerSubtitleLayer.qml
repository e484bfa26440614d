import QtQuick
import Vireo.Player.View
// The module imports a private part that comes without type information, which qmllint of Qt
// 6.4 reports as a warning of this import.
import Qt5Compat.GraphicalEffects // qmllint disable import
import Vireo.Ui

// The current subtitle text at the bottom of the box: centred, wrapped at the box's width, bold,
// in the colour, size and background of the player preferences, with a soft black shadow.
Item {
    id: layer
    required property PlayerSubtitleLayerModel subtitles
    required property real padding

    clip: true

    Item {
        id: lines
        anchors.fill: parent
        anchors.margins: layer.padding
        visible: false // drawn by its shadow

        Rectangle {
            anchors.centerIn: line
            width: line.contentWidth
            height: line.contentHeight
            visible: line.text !== ""
            color: layer.subtitles ? layer.subtitles.backgroundColor : Theme.transparent
        }

        Text {
            id: line
            objectName: "subtitleText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: layer.subtitles ? layer.subtitles.text : ""
            color: layer.subtitles ? layer.subtitles.color : Theme.onSurface
            font.pixelSize: Theme.headlineMediumSize * (layer.subtitles ? layer.subtitles.scale : 1)
            font.weight: Font.Bold
        }
    }

    DropShadow {
        anchors.fill: lines
        source: lines
        horizontalOffset: 0
        verticalOffset: 0
        radius: 5
        samples: 11
        color: Theme.subtitleShadow
        visible: line.text !== ""
    }
}
