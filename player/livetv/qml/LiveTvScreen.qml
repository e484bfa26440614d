import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Player.Guide
import Vireo.Player.LiveTv
import Vireo.Player.View

// The channels of the selected filter on the left; the playing channel and its programmes on the
// right. The drawer lists the filters; the header opens the guide and asks for a new group (the
// frame shows the shared new-group dialog). The guide and the group picker open on cards, by
// their routes.
Page {
    id: screen
    objectName: "liveTvScreen"
    required property LiveTvScreenViewModel viewModel
    signal newGroupRequested()

    background: Rectangle { color: Theme.background }

    // The drawer takes the screen's band of the window (the home frame's bar lies above it).
    FilterDrawer {
        id: drawer
        viewModel: screen.viewModel
        height: screen.height * 0.8
        onAboutToShow: y = screen.mapToItem(null, 0, 0).y
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Channel pane: 4 parts of the width.
        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: 4
            Layout.fillWidth: true
            spacing: 0
            ToolBar {
                Layout.fillWidth: true
                background: Rectangle { color: Theme.surface }
                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        objectName: "liveTvMenu"
                        text: "\u2630"
                        onClicked: drawer.open()
                    }
                    Label {
                        objectName: "liveTvTitle"
                        text: screen.viewModel.title
                        font.bold: true
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    ToolButton {
                        objectName: "liveTvGuide"
                        text: "\u25A6"
                        ToolTip.visible: hovered
                        ToolTip.text: "TV guide"
                        onClicked: screen.viewModel.openGuide()
                    }
                    ToolButton {
                        objectName: "liveTvNewGroup"
                        text: "+"
                        ToolTip.visible: hovered
                        ToolTip.text: AppLocalizations.addGroup
                        onClicked: screen.newGroupRequested()
                    }
                }
            }
            ChannelList {
                id: channelList
                objectName: "liveTvChannels"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: screen.viewModel.channels
                onPlayRequested: (row) => screen.viewModel.playItem(row)
                onMenuRequested: (row, tile) => tileMenu.openFor(row, tile)
            }
        }

        // Player pane: 6 parts of the width.
        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: 6
            Layout.fillWidth: true
            spacing: 0
            Rectangle {
                id: playerArea
                objectName: "liveTvPlayerArea"
                Layout.fillWidth: true
                Layout.preferredHeight: width * 9 / 16
                color: Theme.videoBackground
                // The player has one picture: the area holds it only while it is on screen, so
                // that the full-screen page over it can take it.
                Loader {
                    objectName: "liveTvPicture"
                    anchors.fill: parent
                    active: playerArea.visible && screen.viewModel.playerView !== null
                    sourceComponent: PlayerView {
                        // A loader's component is not bound under Qt 6.4: qmllint cannot follow the id.
                        viewModel: screen.viewModel.playerView // qmllint disable unqualified
                    }
                }
                TapHandler {
                    onDoubleTapped: screen.viewModel.openFullScreen()
                }
                ToolButton {
                    objectName: "liveTvFullScreen"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    text: "\u2922"
                    onClicked: screen.viewModel.openFullScreen()
                }
            }
            ChannelProgrammesView {
                visible: screen.viewModel.hasCurrentItem
                viewModel: screen.viewModel.programmes
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Item {
                visible: !screen.viewModel.hasCurrentItem
                Layout.fillHeight: true
            }
        }
    }

    ChannelMenu {
        id: tileMenu
        viewModel: screen.viewModel
    }
}
