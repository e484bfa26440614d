import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Vireo.Ui

// One channel of the list: logo, name with the catch-up mark, the programme on air and its
// progress; the playing channel is shown selected. A tap plays it; a right click or a press and
// hold opens its menu.
Rectangle {
    id: tile
    required property int index
    required property string name
    required property string logo
    required property bool catchup
    required property string programmeTitle
    required property string startText
    required property string endText
    required property real progress
    required property bool isCurrent
    signal tapped(int index)
    signal menuRequested(int index)

    objectName: "channelTile" + index
    height: 72
    color: isCurrent ? Theme.selectedTile : (hover.hovered ? Theme.outline : Theme.background)

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: tile.tapped(tile.index)
        onLongPressed: tile.menuRequested(tile.index)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: tile.menuRequested(tile.index)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10
        Rectangle {
            Layout.preferredWidth: 96
            Layout.preferredHeight: 48
            color: Theme.surface
            clip: true
            Image {
                anchors.fill: parent
                source: tile.logo
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: 192
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: (tile.catchup ? "\u21BA " : "") + tile.name
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Label {
                text: tile.programmeTitle
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Label { text: tile.startText; font.pixelSize: 11 }
                ProgressBar {
                    Layout.fillWidth: true
                    value: tile.progress
                    Material.accent: tile.isCurrent ? Theme.accent : Theme.onSurface
                }
                Label { text: tile.endText; font.pixelSize: 11 }
            }
        }
    }
}
