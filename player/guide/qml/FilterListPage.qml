pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Player.Guide

// The special lists and groups by name; a tap hands the filter of its row back.
Page {
    id: page
    objectName: "filterListPage"
    required property FilterListPageViewModel viewModel
    required property string heading
    signal picked(var filter)

    Component.onCompleted: viewModel.load()
    background: Rectangle { color: Theme.background }
    header: ToolBar {
        // As tall as the bars with buttons of the other cards.
        implicitHeight: 48
        background: Rectangle { color: Theme.surface }
        Label {
            anchors.centerIn: parent
            text: page.heading
            font.bold: true
        }
    }
    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: page.viewModel.names
        delegate: ItemDelegate {
            id: entry
            required property int index
            required property string modelData
            objectName: "filterEntry" + index
            width: ListView.view.width
            text: modelData
            onClicked: page.picked(page.viewModel.filterAt(index))
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.outline
            }
        }
    }
}
