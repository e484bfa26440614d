import QtQuick
import QtQuick.Controls

// The side panel's root page in the account pages' window tests.
Page {
    objectName: "blankPanelRoot"
    required property QtObject viewModel
}
