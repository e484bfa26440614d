pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Player.LiveTv

// The live filters of the screen; a tap selects one and closes the drawer.
Drawer {
    id: drawer
    objectName: "liveTvDrawer"
    required property LiveTvScreenViewModel viewModel
    width: 320
    edge: Qt.LeftEdge
    background: Rectangle { color: Theme.surface }
    Overlay.modal: Barrier {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Label {
                text: AppLocalizations.categories
                font.bold: true
                font.pixelSize: 18
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "liveTvDrawerClose"
                text: "\u2715"
                onClicked: drawer.close()
            }
        }
        ListView {
            id: list
            objectName: "liveTvFilters"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: drawer.viewModel.filterNames
            delegate: ItemDelegate {
                required property int index
                required property string modelData
                objectName: "liveTvFilter" + index
                width: ListView.view.width
                text: modelData
                onClicked: {
                    drawer.viewModel.selectFilter(index)
                    drawer.close()
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.outline
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
