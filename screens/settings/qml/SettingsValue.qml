import QtQuick
import QtQuick.Controls

// The value at the end of a row, dimmed to half.
Label {
    opacity: 0.5
    elide: Text.ElideRight
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
}
