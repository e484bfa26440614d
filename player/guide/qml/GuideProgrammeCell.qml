import QtQuick
import QtQuick.Controls
import Vireo.Ui

// One programme of a guide row at its place on the scale, with its elapsed part filled.
Rectangle {
    id: cell
    required property int index
    required property real cellX
    required property real cellY
    required property real cellWidth
    required property string title
    required property string times
    required property real fill
    // The left edge of the visible part of the scale: a programme that began before it keeps its
    // title in view.
    property real viewLeft: 0
    signal opened(int index)

    objectName: "guideCell"
    x: cellX
    y: cellY
    width: cellWidth
    height: 60
    color: Theme.surface
    border.color: Theme.outline
    border.width: 1

    Rectangle {
        width: parent.width * cell.fill
        height: parent.height
        color: Theme.elapsedFill
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6 + Math.max(0, Math.min(cell.viewLeft - cell.cellX, cell.width - 72))
        anchors.rightMargin: 6
        Label {
            width: parent.width
            text: cell.title
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            width: parent.width
            text: cell.times
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: cell.opened(cell.index)
    }
}
