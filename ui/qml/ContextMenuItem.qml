import QtQuick
import QtQuick.Controls
import Vireo.Ui

// One entry of a pop-up menu: its icon in white when it has one and its label (at most 2 lines).
AbstractButton {
    id: entry
    property url iconSource

    implicitHeight: Math.max(44, row.implicitHeight + 16)
    opacity: pressed ? 0.4 : 1
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: Theme.menuItemFill
    }
    contentItem: Row {
        id: row
        leftPadding: 10
        rightPadding: 10
        spacing: 6
        Image {
            visible: entry.iconSource.toString() !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            source: entry.iconSource
            sourceSize: Qt.size(20, 20)
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: entry.width - row.leftPadding - row.rightPadding - (entry.iconSource.toString() !== "" ? 26 : 0)
            text: entry.text
            color: Theme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
