import QtQuick
import QtQuick.Controls

// Back to the page below on the navigator that holds the page (in the side panel, the settings
// menu); hidden on a navigator's first page and outside a navigator.
ToolButton {
    id: button
    // The page whose title bar holds the button.
    required property Item page

    objectName: "backButton"
    visible: page !== null && page.StackView.view !== null && page.StackView.index > 0
    text: "\u2190"
    font.pixelSize: 20
    onClicked: page.StackView.view.pop()
}
