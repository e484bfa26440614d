import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Player.Guide

// The 30-minute slots of the guide over the day at its left edge; scrolls with the rows.
Item {
    id: ruler
    required property EpgGuideViewModel viewModel
    implicitHeight: 40

    // Above the slots, whose labels pass under it.
    Rectangle {
        id: dayBox
        z: 1
        width: 100
        height: parent.height
        color: Theme.surface
        Label {
            objectName: "guideDay"
            anchors.centerIn: parent
            text: ruler.viewModel.dayText
            font.bold: true
            font.pixelSize: 12
        }
    }

    ListView {
        id: slots
        objectName: "guideRuler"
        anchors.left: dayBox.right
        anchors.right: parent.right
        height: parent.height
        orientation: ListView.Horizontal
        interactive: false
        model: ruler.viewModel.rulerSlots
        contentX: ruler.viewModel.scrollX
        delegate: Item {
            required property var modelData
            width: modelData.width
            height: ListView.view.height
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.outline
            }
            Label {
                x: -width / 2
                anchors.verticalCenter: parent.verticalCenter
                text: parent.modelData.label
                font.pixelSize: 12
            }
        }
    }
}
