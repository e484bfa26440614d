import QtQuick
import QtQuick.Controls
import Vireo.Ui

// A category: its name centred in at most two lines, smaller when long (down to 12 px).
AbstractButton {
    id: tile
    required property string title
    required property string key
    // A ContentKind.
    required property int type

    objectName: "categoryTile"
    readonly property GridView grid: GridView.view as GridView
    width: grid ? grid.cellWidth - 12 : 0
    height: grid ? grid.cellHeight - 12 : 0
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: tile.hovered ? Theme.outline : Theme.tileSurface
    }
    contentItem: Label {
        text: tile.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        fontSizeMode: Text.Fit
        minimumPixelSize: 12
        font.pixelSize: 18
        font.weight: Font.DemiBold
        padding: 8
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
