import QtQuick
import QtQuick.Controls
import Vireo.Ui

// Shown in place of the application when the start-up failed.
Rectangle {
    id: root

    property string message

    objectName: "startupErrorView"
    color: Theme.errorBackground

    ScrollView {
        anchors.fill: parent
        anchors.margins: 24

        TextEdit {
            objectName: "startupErrorText"
            width: root.width - 48
            text: root.message
            color: Theme.errorText
            font.pixelSize: 16
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
        }
    }
}
