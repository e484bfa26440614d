import QtQuick

// The modal barrier behind a dialog, named for assistive technology.
Rectangle {
    property string label
    color: "#8A000000"
    Accessible.role: Accessible.Pane
    Accessible.name: label
}
