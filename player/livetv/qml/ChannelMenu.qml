import QtQuick
import QtQuick.Controls
import Vireo.Player.LiveTv

// The context menu of a channel tile, with the entries that fit the channel.
Menu {
    id: menu
    objectName: "channelMenu"
    required property LiveTvScreenViewModel viewModel
    property int row: -1
    signal addToGroupRequested(int row)

    function openFor(r, tile) {
        row = r
        entries.model = viewModel.menuEntries(r)
        popup(tile, tile.width / 3, tile.height / 2)
    }

    Instantiator {
        id: entries
        delegate: MenuItem {
            required property var modelData
            objectName: "channelMenu_" + modelData.action
            text: modelData.text
            onTriggered: modelData.action === "addToGroup" ? menu.addToGroupRequested(menu.row)
                                                          : menu.viewModel.runMenuEntry(menu.row, modelData.action)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
