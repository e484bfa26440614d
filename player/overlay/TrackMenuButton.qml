pragma ComponentBehavior: Bound
import QtQuick
import Vireo.Player.Overlay
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui

// The audio or subtitle button and its menu: every track of that kind in the state's order, a
// check mark on the active one; choosing a track emits chosen() with its row.
OverlayIcon {
    id: button
    required property PlayerTrackListModel tracks
    signal chosen(int row)

    enabled: tracks.count > 0
    onClicked: menu.open()

    Menu {
        id: menu
        objectName: button.objectName + "Menu"
        y: button.height
    }

    Instantiator {
        model: button.tracks
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
        delegate: MenuItem {
            id: entry
            required property int index
            required property string label
            required property bool isActive
            objectName: button.objectName + "Track" + index
            onTriggered: button.chosen(index)
            contentItem: RowLayout {
                spacing: 16
                Label {
                    Layout.fillWidth: true
                    text: entry.label
                    font.capitalization: Font.MixedCase
                    color: Theme.onSurface
                }
                Label {
                    objectName: entry.objectName + "Check"
                    text: "\u2713"
                    color: Theme.onSurface
                    opacity: entry.isActive ? 1 : 0 // keeps its place when hidden
                }
            }
        }
    }
}
