pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Screens.Image
import Vireo.Screens.Details

// The sheet of one episode on a card: its picture, name, code and length, its description and
// the ways to play it. The player opens over the sheet, which is there again when it closes.
Rectangle {
    id: sheet
    required property EpisodeDetailsViewModel viewModel
    signal done(var result)
    objectName: "episodeDetailsPage"
    color: Theme.surface

    RowLayout {
        id: titleBar
        width: parent.width
        height: 48
        Label {
            objectName: "episodeSheetTitle"
            Layout.leftMargin: 16
            Layout.fillWidth: true
            text: sheet.viewModel.title
            font.pixelSize: Theme.bodyLargeSize
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "episodeSheetClose"
            text: "\u2715"
            focusPolicy: Qt.NoFocus
            onClicked: sheet.done(null)
        }
    }

    Flickable {
        objectName: "episodeSheetScroller"
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: parent.bottom }
        contentHeight: body.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            width: parent.width
            Rectangle {
                width: body.width
                height: width * 9 / 16
                color: Theme.videoBackground
                RemoteImage {
                    objectName: "episodeSheetPicture"
                    anchors.fill: parent
                    address: sheet.viewModel.picture
                }
            }
            Column {
                x: 16
                width: body.width - 32
                topPadding: 16
                bottomPadding: 16
                Column {
                    width: parent.width
                    height: 60
                    Label {
                        width: parent.width
                        text: sheet.viewModel.name
                        font.pixelSize: Theme.titleLargeSize
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "episodeSheetInfo"
                        width: parent.width
                        text: sheet.viewModel.info
                        color: Theme.onSurface
                        opacity: 0.7
                    }
                }
                Item {
                    width: parent.width
                    height: 24
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Theme.outline }
                }
                Label {
                    objectName: "episodeSheetDescription"
                    width: parent.width
                    text: sheet.viewModel.description
                    wrapMode: Text.Wrap
                }
                Item {
                    width: parent.width
                    height: 24
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Theme.outline }
                }
                Label {
                    text: sheet.viewModel.watchHeading
                    font.pixelSize: Theme.bodyLargeSize
                    font.bold: true
                    bottomPadding: 12
                }
                Repeater {
                    model: sheet.viewModel.actions
                    delegate: ItemDelegate {
                        id: action
                        required property int index
                        required property string label
                        required property string iconName
                        objectName: "episodeAction" + index
                        width: body.width - 32
                        text: action.label
                        icon.source: Qt.resolvedUrl("icons/" + action.iconName + ".svg")
                        font.capitalization: Font.MixedCase
                        onClicked: sheet.viewModel.run(action.index)
                    }
                }
            }
        }
    }
}
