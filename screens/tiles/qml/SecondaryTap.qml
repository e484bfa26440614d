import QtQuick

// The secondary button on a tile: asks for the tile's menu. It takes that button only, so the
// tile's own press (the primary button) is never reached by it and a secondary click is never a
// click on the tile as well.
MouseArea {
    signal menuRequested
    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    onClicked: menuRequested()
}
