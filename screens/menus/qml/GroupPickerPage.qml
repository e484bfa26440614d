import QtQuick
import Vireo.Player.Guide

// The special lists and the user's groups; pressing one closes the dialog with it.
FilterListPage {
    id: page
    objectName: "groupPickerPage"
    signal done(var result)

    onPicked: filter => page.done(filter)
}
