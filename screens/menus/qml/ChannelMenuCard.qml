pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Menus

// The menu card of one channel: its name over the entries that can act on it where it is listed.
// Each entry closes the card, those that store something once stored; the group picker and the
// programme list open on cards of their own.
Page {
    id: card
    objectName: "channelMenuCard"

    required property ChannelMenuViewModel viewModel
    signal done(var result)

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        background: Rectangle {
            color: Theme.surface
        }
        Label {
            objectName: "channelMenuTitle"
            anchors.fill: parent
            leftPadding: 16
            rightPadding: 16
            verticalAlignment: Text.AlignVCenter
            text: card.viewModel.title
            font.pixelSize: Theme.titleLargeSize
            elide: Text.ElideRight
        }
    }

    Connections {
        target: card.viewModel
        function onFinished() {
            card.done(null);
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: card.viewModel.entries
        delegate: ItemDelegate {
            id: entry
            required property string actionName
            required property string label
            objectName: "channelMenuEntry_" + entry.actionName
            width: ListView.view.width
            text: entry.label
            onClicked: card.viewModel.run(entry.actionName)
        }
    }
}
