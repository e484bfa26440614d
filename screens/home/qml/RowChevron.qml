import QtQuick
import QtQuick.Controls
import Vireo.Ui

// A round button at a row's end that pages the row.
RoundButton {
    property bool pointsLeft: false
    objectName: pointsLeft ? "rowPageBack" : "rowPageForward"
    anchors.verticalCenter: parent.verticalCenter
    width: 44
    height: 44
    z: 2
    text: pointsLeft ? "‹" : "›"
    font.pixelSize: 26
    background: Rectangle {
        radius: 22
        color: Theme.veil
    }
}
