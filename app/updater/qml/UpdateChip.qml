import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.App.Updater
import Vireo.Ui

// The chip of the update component's status; nothing when the status has no chip.
AbstractButton {
    id: chip
    objectName: "updateChip"
    visible: Updater.chipVisible
    hoverEnabled: true
    padding: 8
    leftPadding: 12
    rightPadding: 12
    font.capitalization: Font.MixedCase

    ToolTip.visible: hovered && Updater.chipTooltip !== ""
    ToolTip.text: Updater.chipTooltip
    ToolTip.delay: 300

    onClicked: Updater.pressChip()

    contentItem: RowLayout {
        spacing: 8
        ProgressCircle {
            objectName: "updateProgress"
            visible: Updater.chipIcon === "progress"
            value: Updater.progress
            Layout.preferredWidth: 15
            Layout.preferredHeight: 15
        }
        Image {
            visible: Updater.chipIcon !== "progress" && Updater.chipIcon !== ""
            source: visible ? Qt.resolvedUrl("icons/" + Updater.chipIcon + ".svg") : ""
            sourceSize.width: 18
            sourceSize.height: 18
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
        }
        Label {
            objectName: "updateChipLabel"
            text: Updater.chipLabel
            font.pixelSize: 13
            font.capitalization: Font.MixedCase
        }
    }

    background: Rectangle {
        radius: height / 2
        color: chip.hovered ? Theme.outline : Theme.surface
        border.color: Theme.outline
    }
}
