pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Menus

// The menu card of one channel: its name over the entries that can act on it where it is listed.
// Each entry closes the card, those that store something once stored; the group picker and the
// programme list open their own cards.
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

    function choose(action) {
        const model = viewModel;
        if (action === "epg") {
            const channelItem = model.item;
            card.done(null);
            Menus.showProgrammes(channelItem);
        } else if (action === "addToGroup") {
            Menus.showGroupPicker(filter => model.addToGroup(filter));
        } else {
            model.run(action);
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
            required property int index
            required property var modelData
            objectName: "channelMenuEntry_" + modelData.action
            width: ListView.view.width
            text: modelData.text
            onClicked: card.choose(modelData.action)
        }
    }
}
