import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Player.Guide

// The 30-minute slots of the guide beside the day at its left edge; scrolls with the rows and
// drags them along. A label whose line reaches the day's box moves right to stay whole; one whose
// line has passed under it is left out.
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
        // A long day shrinks to fit the box rather than being cut.
        Label {
            objectName: "guideDay"
            anchors.fill: parent
            leftPadding: 4
            rightPadding: 4
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: ruler.viewModel.dayText
            font.bold: true
            font.pixelSize: 12
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
        }
    }

    ListView {
        id: slots
        objectName: "guideRuler"
        anchors.left: dayBox.right
        anchors.right: parent.right
        height: parent.height
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        model: ruler.viewModel.rulerSlots
        contentX: ruler.viewModel.scrollX
        onContentXChanged: if (contentX !== ruler.viewModel.scrollX) ruler.viewModel.scrollX = contentX
        delegate: Item {
            id: slot
            required property string label
            required property real slotWidth
            // How far the line lies right of the left edge of the slots.
            readonly property real fromEdge: x - (ListView.view ? ListView.view.contentX : 0)
            width: slotWidth
            height: ListView.view.height
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.outline
            }
            Label {
                x: Math.max(-width / 2, -slot.fromEdge)
                visible: slot.fromEdge >= 0
                anchors.verticalCenter: parent.verticalCenter
                text: slot.label
                font.pixelSize: 12
            }
        }
    }
}
