import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui

// One row of a section: the title, the trailing view at the end and, when the row has a tap
// action, a chevron after it. A separator line above every row but the first.
ItemDelegate {
    id: tile
    property string title
    property bool tappable: false
    property bool firstRow: false
    default property alias trailing: trailingRow.data
    signal tapped

    width: parent ? parent.width : 0
    height: Math.max(48, implicitContentHeight + 16)
    hoverEnabled: tappable
    down: tappable && pressed
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    onClicked: if (tappable) tapped()

    background: Item {
        Rectangle {
            anchors.fill: parent
            visible: tile.down || tile.hovered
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
    }
    contentItem: RowLayout {
        spacing: 6
        Label {
            text: tile.title
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.leftMargin: 4
        }
        Row {
            id: trailingRow
            spacing: 4
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            visible: tile.tappable
            text: "\u203A"
            font.pixelSize: 22
            opacity: 0.5
        }
    }
}
