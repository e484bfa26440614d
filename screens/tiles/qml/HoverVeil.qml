import QtQuick
import Vireo.Ui

// The black veil of a hovered tile: to half opacity over 100 ms.
Rectangle {
    property bool hovered: false
    color: Theme.shade
    opacity: hovered ? 0.5 : 0
    radius: 5
    Behavior on opacity {
        NumberAnimation {
            duration: 100
        }
    }
}
