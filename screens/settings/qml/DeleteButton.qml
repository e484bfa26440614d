import QtQuick
import QtQuick.Controls
import Vireo.Ui

// A flat text button in red, for an action that deletes.
Button {
    id: button
    flat: true
    font.capitalization: Font.MixedCase
    contentItem: Label {
        text: button.text
        font: button.font
        color: Theme.destructive
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
