pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Player.Guide

// The programmes of one channel, one day at a time; a programme's details open on a card.
Page {
    id: view
    objectName: "channelProgrammesView"
    required property ChannelProgrammesViewModel viewModel
    // noProgramFound, live, catchup, watch, catchupNotAvailable

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        background: Rectangle { color: Theme.surface }
        ComboBox {
            objectName: "programmeDays"
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            width: 220
            model: view.viewModel.days
            currentIndex: view.viewModel.selectedDay
            onActivated: (index) => view.viewModel.selectedDay = index
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: visible
        visible: view.viewModel.loading
    }
    Label {
        objectName: "programmesEmpty"
        anchors.centerIn: parent
        visible: !view.viewModel.loading && list.count === 0
        text: AppLocalizations.noProgramFound
    }
    ListView {
        id: list
        objectName: "programmeList"
        anchors.fill: parent
        visible: !view.viewModel.loading
        clip: true
        spacing: 1
        model: view.viewModel.programmes
        delegate: ProgrammeCard {
            width: ListView.view.width
            onOpened: (index) => view.viewModel.openDetails(index)
        }
        ScrollBar.vertical: ScrollBar {}
    }
    // Each list opens at the programme on air (the top of a day without one).
    Connections {
        target: view.viewModel
        function onListShown() { list.positionViewAtIndex(Math.max(view.viewModel.airingRow, 0), ListView.Beginning) }
    }
}
