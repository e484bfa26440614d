import QtQuick
import QtQuick.Controls
import Vireo.Ui

// A filled button in the accent blue, drawn without effects so that it shows on every renderer.
Button {
    id: button
    implicitHeight: 44
    leftPadding: 24
    rightPadding: 24
    font.capitalization: Font.MixedCase
    focusPolicy: Qt.NoFocus

    background: Rectangle {
        radius: 6
        color: button.enabled ? Theme.systemBlue : Theme.outline
        opacity: button.down ? 0.8 : 1
    }
    contentItem: Label {
        text: button.text
        font: button.font
        color: button.enabled ? Theme.onGoogleButton : Theme.onSurface
        opacity: button.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
