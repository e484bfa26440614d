pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui.L10n
import Vireo.Screens.Settings
import Vireo.Ui

// The history of the side panel: live channels, movies and series watched, each removable.
Page {
    id: page
    objectName: "historyPage"
    required property HistoryViewModel viewModel

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        BackButton {
            page: page
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        TabBar {
            id: segments
            objectName: "historySegments"
            anchors.centerIn: parent
            currentIndex: page.viewModel.segment
            onCurrentIndexChanged: page.viewModel.segment = currentIndex
            Repeater {
                model: [AppLocalizations.liveTvChannels, AppLocalizations.movies, AppLocalizations.tvShows]
                TabButton {
                    required property string modelData
                    required property int index
                    objectName: "historySegment" + index
                    text: modelData
                    width: implicitWidth
                    font.capitalization: Font.MixedCase
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        model: page.viewModel.entries
        delegate: SettingsTile {
            id: row
            required property string name
            required property int index
            objectName: "historyRow" + index
            width: ListView.view.width
            firstRow: index === 0
            title: name
            Button {
                objectName: "historyRemove" + row.index
                text: AppLocalizations.removeFromHistory
                font.capitalization: Font.MixedCase
                onClicked: page.viewModel.remove(row.index)
            }
        }
    }
}
