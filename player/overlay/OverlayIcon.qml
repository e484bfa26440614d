import QtQuick
import Vireo.Player.Overlay
import QtQuick.Controls
import Vireo.Ui

// A flat round button with one of the overlay's icons.
ToolButton {
    id: button
    property string iconName
    property real iconSize: 28

    icon.source: Qt.resolvedUrl("icons/" + iconName + ".svg")
    icon.width: iconSize
    icon.height: iconSize
    icon.color: enabled ? Theme.playerForeground : Theme.playerDisabled
    display: AbstractButton.IconOnly
    focusPolicy: Qt.NoFocus
}
