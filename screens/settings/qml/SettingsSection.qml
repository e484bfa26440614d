import QtQuick
import QtQuick.Controls
import Vireo.Ui

// A grouped section of a side-panel page: a heading, the rows on a surface with separators
// between them, and an optional footer under them.
Column {
    id: section
    property string heading
    default property alias rows: rowColumn.data
    // The footer's items, under the rows: items, not a component, so that they keep the ids of the
    // page that declares them.
    property alias footer: footerBox.data

    x: 20
    width: parent ? parent.width - 40 : 0
    bottomPadding: 10
    spacing: 4

    Label {
        text: section.heading
        visible: text.length > 0
        leftPadding: 12
        rightPadding: 12
        opacity: 0.7
        font.pixelSize: 13
    }
    Rectangle {
        width: section.width
        height: rowColumn.height
        radius: 8
        color: Theme.surface
        Column {
            id: rowColumn
            width: parent.width
        }
    }
    Column {
        id: footerBox
        width: section.width
    }
}
