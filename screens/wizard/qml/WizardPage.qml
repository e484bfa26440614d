import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui

// A page of the wizard: a title bar with an optional action on the right (or a close button),
// and a busy overlay with a spinner and "Loading".
Page {
    id: page
    property string actionText
    property bool actionEnabled: true
    property bool closable: false
    property bool busy: false
    property string busyText
    signal actionTriggered
    signal closeRequested

    background: Rectangle {
        color: Theme.surface
    }
    header: ToolBar {
        background: Rectangle {
            color: Theme.surface
        }
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            ToolButton {
                objectName: "wizardBack"
                visible: !page.closable && page.StackView.index > 0
                text: "‹"
                font.pixelSize: 24
                onClicked: page.StackView.view.pop()
            }
            ToolButton {
                objectName: "wizardClose"
                visible: page.closable
                text: "✕"
                onClicked: page.closeRequested()
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "wizardAction"
                visible: page.actionText !== ""
                text: page.actionText
                enabled: page.actionEnabled && !page.busy
                font.capitalization: Font.MixedCase
                onClicked: page.actionTriggered()
            }
        }
    }

    Rectangle {
        objectName: "wizardBusy"
        parent: page.contentItem
        anchors.fill: parent
        z: 10
        visible: page.busy
        color: Theme.veil
        Column {
            anchors.centerIn: parent
            spacing: 12
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: page.busy
            }
            Label {
                text: page.busyText
            }
        }
        MouseArea {
            anchors.fill: parent
        }
    }
}
