import QtQuick
import QtQuick.Controls
import Vireo.Ui

// The channel cell at the start of a guide row: the logo, or the name when there is none.
Rectangle {
    id: cell
    required property string name
    required property string logo
    width: 100
    height: 60
    color: Theme.surface

    Image {
        id: logoImage
        anchors.fill: parent
        anchors.margins: 6
        source: cell.logo
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        visible: status === Image.Ready
    }
    Label {
        anchors.fill: parent
        anchors.margins: 4
        visible: logoImage.status !== Image.Ready
        text: cell.name
        font.bold: true
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
