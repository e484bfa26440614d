import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Player.Guide
import Vireo.Player.LiveTv
import Vireo.Player.View

// The channels of the selected filter on the left; the playing channel and its programmes on the
// right. The drawer lists the filters; the header opens the guide and makes groups.
Page {
    id: screen
    objectName: "liveTvScreen"
    required property LiveTvScreenViewModel viewModel
    readonly property var texts: viewModel.texts

    background: Rectangle { color: Theme.background }

    // The drawer takes the screen's band of the window (the home frame's bar lies above it).
    FilterDrawer {
        id: drawer
        viewModel: screen.viewModel
        height: screen.height * 0.8
        onAboutToShow: y = screen.mapToItem(null, 0, 0).y
    }

    Connections {
        target: screen.viewModel
        function onPlayFailed(message) { failure.show(message) }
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
                        ToolTip.text: screen.texts.guide
                        onClicked: {
                            const guide = screen.viewModel.createGuide()
                            if (guide) guideDialog.openGuide(guide)
                        }
                    }
                    ToolButton {
                        objectName: "liveTvNewGroup"
                        text: "+"
                        ToolTip.visible: hovered
                        ToolTip.text: screen.texts.addGroup
                        onClicked: newGroup.open()
                    }
                }
            }
            ListView {
                id: channelList
                objectName: "liveTvChannels"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                reuseItems: true
                model: screen.viewModel.channels
                // The delegates reach the screen's ids (qmllint of Qt 6.4 cannot follow ids into delegates).
                delegate: ChannelTile {
                    id: tile
                    width: ListView.view.width
                    onTapped: (index) => screen.viewModel.playItem(index) // qmllint disable unqualified
                    onMenuRequested: (index) => tileMenu.openFor(index, tile) // qmllint disable unqualified
                }
                ScrollBar.vertical: ScrollBar {}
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
                texts: screen.texts
                Layout.fillWidth: true
                Layout.fillHeight: true
                onProgrammeOpened: (details) => guideDialog.openDetails(details)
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
        onAddToGroupRequested: (row) => groupPicker.openFor(row)
    }

    // The guide and the programme sheets open in a card with a navigator of its own.
    Popup {
        id: guideDialog
        Overlay.modal: Barrier {}
        objectName: "liveTvGuideDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: parent.width * 0.9
        height: parent.height * 0.9
        modal: true
        padding: 0
        background: Rectangle { color: Theme.surface; radius: 12 }
        onClosed: stack.clear()

        function openGuide(guide) {
            const page = stack.push(guideComponent, { viewModel: guide })
            page.closeRequested.connect(guideDialog.close)
            page.programmeOpened.connect(guideDialog.openDetails)
            guide.failed.connect(message => {
                failure.closesGuide = true
                failure.show(message)
            })
            open()
        }
        function openDetails(details) {
            const sheet = stack.push(detailsComponent, { viewModel: details, texts: screen.texts })
            sheet.closeRequested.connect(() => stack.depth > 1 ? stack.pop() : guideDialog.close())
            open()
        }

        StackView {
            id: stack
            objectName: "liveTvGuideStack"
            anchors.fill: parent
            clip: true
        }
        Component {
            id: guideComponent
            EpgGuideView {}
        }
        Component {
            id: detailsComponent
            ProgrammeDetailsSheet {}
        }
    }

    Popup {
        id: groupPicker
        Overlay.modal: Barrier {}
        objectName: "liveTvGroupPicker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        height: Math.min(parent.height * 0.8, 560)
        modal: true
        padding: 0
        property int row: -1
        property Item page: null
        function openFor(r) {
            row = r
            page = pickerComponent.createObject(pickerHolder, {
                viewModel: screen.viewModel.createGroupPicker(),
                heading: screen.texts.selectGroup
            })
            page.picked.connect(filter => {
                screen.viewModel.addToGroup(groupPicker.row, filter)
                groupPicker.close()
            })
            open()
        }
        onClosed: {
            if (page) page.destroy()
            page = null
        }
        Item {
            id: pickerHolder
            anchors.fill: parent
        }
        Component {
            id: pickerComponent
            FilterListPage {
                anchors.fill: parent
            }
        }
    }

    Dialog {
        id: newGroup
        Overlay.modal: Barrier {}
        objectName: "liveTvNewGroupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        title: screen.texts.addGroup
        standardButtons: Dialog.Ok | Dialog.Cancel
        onOpened: { groupName.text = ""; groupName.forceActiveFocus() }
        onAccepted: screen.viewModel.createGroup(groupName.text)
        TextField {
            id: groupName
            objectName: "liveTvNewGroupName"
            width: parent.width
            onAccepted: newGroup.accept()
        }
    }

    Dialog {
        id: failure
        Overlay.modal: Barrier {}
        objectName: "liveTvFailure"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        standardButtons: Dialog.Ok
        property bool closesGuide: false
        function show(message) {
            failureText.text = message
            open()
        }
        onClosed: if (closesGuide) { closesGuide = false; guideDialog.close() }
        Label {
            id: failureText
            width: parent.width
            wrapMode: Text.Wrap
        }
    }
}
