import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A sign-in button with fully rounded ends: icon, 16 px, text, centred.
AbstractButton {
    id: button
    required property color fill
    required property color ink
    required property url iconSource
    required property string label

    implicitHeight: 44
    // A build without sign-in shows the buttons faded.
    opacity: enabled ? 1 : 0.4
    background: Rectangle {
        radius: height / 2
        color: button.fill
        opacity: button.down ? 0.8 : 1
    }
    contentItem: Item {
        RowLayout {
            anchors.centerIn: parent
            spacing: 16
            Image {
                source: button.iconSource
                sourceSize.width: 16
                sourceSize.height: 16
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            Label {
                text: button.label
                color: button.ink
                font.pixelSize: 15
            }
        }
    }
}
