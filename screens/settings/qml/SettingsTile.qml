import QtQuick
import QtQuick.Controls
import Vireo.Ui

// One row of a section: the title, the trailing view at the end and, when the row has a tap
// action, a chevron after it. A separator line above every row but the first.
Item {
    id: tile
    property string title
    property bool tappable: false
    property bool firstRow: false
    // A long title may take more lines; it is cut with an ellipsis after the last.
    property int titleLines: 1
    property real titleOpacity: 1
    // The row lights up under the pointer. A tap that opens a dialog takes the pointer away
    // without a leave, so the light waits for the pointer to move over the row again.
    property bool hoverLit: true
    // An icon in front of the title (22 px, 16 px before the text), drawn in its own colours.
    property url icon
    readonly property alias titleLabel: titleLabel
    default property alias trailing: trailingRow.data
    signal tapped

    width: parent ? parent.width : 0
    height: Math.max(48, trailingRow.height + 16, titleLabel.implicitHeight + 16)

    Rectangle {
        anchors.fill: parent
        visible: tile.tappable && (area.pressed || (area.containsMouse && tile.hoverLit))
        color: Theme.outline
        radius: 8
    }
    Rectangle {
        visible: !tile.firstRow
        width: parent.width - 24
        x: 12
        height: 1
        color: Theme.outline
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: tile.tappable
        hoverEnabled: tile.tappable
        onClicked: {
            tile.hoverLit = false;
            tile.tapped();
        }
        onPositionChanged: tile.hoverLit = true
    }
    Image {
        id: titleIcon
        visible: status !== Image.Null
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        sourceSize.width: 22
        sourceSize.height: 22
        source: tile.icon
    }
    Label {
        id: titleLabel
        anchors.left: parent.left
        anchors.leftMargin: titleIcon.visible ? 16 + 22 + 16 : 16
        anchors.right: trailingRow.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: tile.title
        elide: Text.ElideRight
        opacity: tile.titleOpacity
        maximumLineCount: tile.titleLines
        wrapMode: tile.titleLines > 1 ? Text.WrapAnywhere : Text.NoWrap
    }
    Row {
        id: trailingRow
        spacing: 4
        anchors.right: chevron.visible ? chevron.left : parent.right
        anchors.rightMargin: chevron.visible ? 6 : 12
        anchors.verticalCenter: parent.verticalCenter
    }
    Label {
        id: chevron
        visible: tile.tappable
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "\u203A"
        font.pixelSize: 22
        opacity: 0.5
    }
}
