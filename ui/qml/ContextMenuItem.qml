import QtQuick
import QtQuick.Controls
import Vireo.Ui

// One entry of a pop-up menu: its icon in white when it has one and its label (at most 2 lines).
AbstractButton {
    id: entry
    property string iconSource

    implicitHeight: Math.max(44, implicitContentHeight + 16)
    opacity: pressed ? 0.4 : 1
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: Theme.menuItemFill
    }
    leftPadding: 10
    rightPadding: 10
    contentItem: Row {
        spacing: 6
        Image {
            visible: entry.iconSource !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            source: entry.iconSource
            sourceSize.width: 20
            sourceSize.height: 20
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            width: entry.availableWidth - (entry.iconSource !== "" ? 26 : 0)
            text: entry.text
            color: Theme.onSurface
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
