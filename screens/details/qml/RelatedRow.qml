import QtQuick
import QtQuick.Controls
import Vireo.Ui

// "Recommendations" or "Similar": the title above a row of related tiles; absent when empty.
Column {
    id: row
    required property string title
    required property var items
    signal opened(int index)
    visible: items.length > 0
    spacing: 8

    Label { x: 12; text: row.title; font.pixelSize: Theme.titleLargeSize; font.bold: true }
    ListView {
        width: row.width
        height: 280
        orientation: ListView.Horizontal
        spacing: 16
        leftMargin: 12
        rightMargin: 12
        model: row.items
        delegate: Column {
            id: related
            required property var modelData
            required property int index
            width: 300
            spacing: 8
            Rectangle {
                width: 300
                height: 300 * 9 / 16
                radius: 5
                color: Theme.surface
                clip: true
                Label {
                    anchors { fill: parent; margins: 8 }
                    text: related.modelData.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Image {
                    anchors.fill: parent
                    source: related.modelData.image
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Rectangle {
                    anchors.fill: parent
                    color: Theme.playerShade
                    opacity: hover.hovered ? 0.5 : 0
                    Behavior on opacity { NumberAnimation { duration: 150 } }
                }
                HoverHandler { id: hover }
                TapHandler { onTapped: row.opened(related.index) }
            }
            Label { width: 300; text: related.modelData.title; font.bold: true; elide: Text.ElideRight }
            Label { width: 300; text: related.modelData.tagline; wrapMode: Text.Wrap; maximumLineCount: 4; elide: Text.ElideRight }
        }
    }
}
