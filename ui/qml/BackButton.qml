import QtQuick
import QtQuick.Controls

// Back to the page below on the navigator that holds the page (in the side panel, the settings
// menu); hidden on a navigator's first page and outside a navigator.
ToolButton {
    id: button
    // The page whose title bar holds the button.
    required property Item page
    readonly property StackView navigator: page ? page.StackView.view : null

    objectName: "backButton"
    visible: navigator !== null && page.StackView.index > 0
    text: "\u2190"
    font.pixelSize: 20
    onClicked: navigator.pop()
}
