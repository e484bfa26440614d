pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vireo.Player.LiveTv

// The context menu of a channel tile, with the entries that fit the channel. It is as wide as its
// longest entry needs, up to a limit beyond which an entry takes a second line.
Menu {
    id: menu
    objectName: "channelMenu"
    required property LiveTvScreenViewModel viewModel
    property int row: -1
    readonly property real widest: 360

    function openFor(r, tile) {
        row = r;
        viewModel.prepareMenu(r);
        let needed = 0;
        for (let i = 0; i < count; ++i)
            needed = Math.max(needed, itemAt(i).implicitWidth);
        width = Math.min(needed + leftPadding + rightPadding, widest);
        popup(tile, tile.width / 3, tile.height / 2);
    }

    Instantiator {
        model: menu.viewModel.menuEntries
        delegate: MenuItem {
            id: entry
            required property string actionName
            required property string label
            objectName: "channelMenu_" + entry.actionName
            text: entry.label
            contentItem: Label {
                text: entry.text
                font: entry.font
                color: entry.Material.foreground
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            onTriggered: menu.viewModel.runMenuEntry(menu.row, entry.actionName)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
