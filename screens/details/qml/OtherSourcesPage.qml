pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Screens.Image
import Vireo.Screens.Details

// The same title elsewhere in the store, on a card: each entry its poster, the provider's name,
// its category and its description. Choosing an entry closes the card with its index.
Rectangle {
    id: sources
    required property OtherSourcesViewModel viewModel
    signal done(var result)
    objectName: "otherSourcesPage"
    color: Theme.surface

    RowLayout {
        id: titleBar
        width: parent.width
        height: 48
        Label {
            Layout.leftMargin: 16
            Layout.fillWidth: true
            text: sources.viewModel.title
            font.pixelSize: Theme.bodyLargeSize
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "otherSourcesClose"
            text: "\u2715"
            focusPolicy: Qt.NoFocus
            onClicked: sources.done(null)
        }
    }

    ListView {
        objectName: "otherSourcesList"
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: parent.bottom; margins: 12 }
        spacing: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sources.viewModel
        delegate: ItemDelegate {
            id: entry
            required property int index
            required property string name
            required property string title
            required property string cover
            required property string category
            required property string description
            objectName: "otherSource" + index
            width: entry.ListView.view.width
            height: 200
            padding: 0
            onClicked: sources.done(index)
            contentItem: RowLayout {
                spacing: 16
                Rectangle {
                    Layout.preferredHeight: entry.height
                    Layout.preferredWidth: entry.height * 2 / 3
                    radius: 5
                    color: Theme.outline
                    clip: true
                    Label {
                        anchors { fill: parent; margins: 8 }
                        text: entry.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    RemoteImage {
                        anchors.fill: parent
                        address: entry.cover
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: entry.name
                        font.pixelSize: Theme.titleLargeSize
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "otherSourceCategory" + entry.index
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: entry.category
                        color: Theme.onSurface
                        opacity: 0.6
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "otherSourceDescription" + entry.index
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.topMargin: 16
                        text: entry.description
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
