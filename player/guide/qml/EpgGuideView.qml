pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Player.Guide

// The programme guide of one live filter: the ruler and one row per channel on one time scale,
// all scrolled together (by the rows or by the ruler); only the cells near the view exist. Each
// time the page is laid out anew (loaded, resized, shown again) it goes back to the current time.
Page {
    id: page
    objectName: "epgGuideView"
    required property EpgGuideViewModel viewModel
    signal closeRequested()

    background: Rectangle { color: Theme.background }
    Component.onCompleted: viewModel.load()

    header: ToolBar {
        visible: !page.viewModel.loading && !page.viewModel.empty
        background: Rectangle { color: Theme.surface }
        RowLayout {
            anchors.fill: parent
            Label {
                objectName: "guideTitle"
                text: page.viewModel.title
                font.bold: true
                elide: Text.ElideRight
                Layout.leftMargin: 16
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "guideClose"
                text: "\u2715"
                onClicked: page.closeRequested()
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: visible
        visible: page.viewModel.loading || page.viewModel.empty
    }

    Connections {
        target: page.viewModel
        function onLoaded() { page.viewModel.scrollToNow() }
        function onCloseRequested() { page.closeRequested() }
    }
    onWidthChanged: viewModel.scrollToNow()
    onHeightChanged: viewModel.scrollToNow()
    StackView.onActivated: viewModel.scrollToNow()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !page.viewModel.loading && !page.viewModel.empty

        GuideTimeRuler {
            viewModel: page.viewModel
            Layout.fillWidth: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // The channel cells, one per row, following the grid's vertical position.
            ListView {
                id: channelColumn
                objectName: "guideChannels"
                width: 100
                height: parent.height
                interactive: false
                spacing: 6
                model: page.viewModel.channels
                contentY: grid.contentY
                reuseItems: true
                delegate: GuideChannelRow {}
            }

            Flickable {
                id: grid
                objectName: "guideGrid"
                anchors.left: channelColumn.right
                anchors.right: parent.right
                height: parent.height
                contentWidth: page.viewModel.contentWidth
                contentHeight: page.viewModel.contentHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.HorizontalAndVerticalFlick
                contentX: page.viewModel.scrollX
                onContentXChanged: if (contentX !== page.viewModel.scrollX) page.viewModel.scrollX = contentX
                ScrollBar.vertical: ScrollBar {}
                ScrollBar.horizontal: ScrollBar {}

                function showViewport() { page.viewModel.setViewport(contentX, contentY, width, height) }
                onContentYChanged: showViewport()
                onWidthChanged: showViewport()
                onHeightChanged: showViewport()
                Connections {
                    target: page.viewModel
                    function onScrollXChanged() { grid.showViewport() }
                    function onLoaded() { grid.showViewport() }
                }

                Repeater {
                    model: page.viewModel.cells
                    delegate: GuideProgrammeCell {
                        viewLeft: page.viewModel.scrollX
                        onOpened: (index) => page.viewModel.openDetails(index)
                    }
                }
            }
        }
    }
}
