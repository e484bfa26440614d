import QtQuick
import Vireo.Ui

// The modal barrier behind a dialog, named for assistive technology; it dims what lies behind
// unless the dialog draws its own backdrop.
Rectangle {
    property string label
    property bool dimmed: true
    color: dimmed ? Theme.scrim : "transparent"
    Accessible.role: Accessible.Pane
    Accessible.name: label
}
