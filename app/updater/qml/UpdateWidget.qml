import QtQuick
import Vireo.App.Updater

// The update hook of the top bar: nothing until the running version is known, then the chip,
// 12 pixels in from the start, and its dialog.
Item {
    id: widget
    readonly property bool hasVersion: Updater.currentVersion !== ""
    implicitWidth: hasVersion && chip.visible ? chip.implicitWidth + 12 : 0
    implicitHeight: hasVersion ? chip.implicitHeight : 0
    visible: hasVersion

    UpdateChip {
        id: chip
        x: 12
        anchors.verticalCenter: parent.verticalCenter
    }

    UpdateDialog {
        id: dialog
    }

    Connections {
        target: Updater
        function onUpdateDialogRequested() {
            dialog.open();
        }
    }
}
