pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui

// A list of values with a check mark on the current one; a tap closes with that value.
Page {
    id: picker
    objectName: "valuePicker"
    property var values: []
    // The text of each value.
    property var labels: []
    // The row of the current value; -1 for none.
    property int currentIndex: -1
    signal done(var result)

    background: Rectangle {
        color: Theme.surface
    }
    header: ToolBar {
        implicitHeight: 64
        background: Rectangle {
            color: Theme.surface
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: picker.title
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
    }
    ListView {
        anchors.fill: parent
        model: picker.values
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "valueRow_" + index
            width: ListView.view.width
            text: String(picker.labels[index])
            onClicked: picker.done({ value: modelData })
            Label {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "✓"
                opacity: row.index === picker.currentIndex ? 1 : 0
            }
        }
    }
}
