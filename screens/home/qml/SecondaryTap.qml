import QtQuick

// The secondary button on a tile: asks for the tile's menu. The tile's own press takes the
// primary button only, so this is never a click as well.
TapHandler {
    signal menuRequested
    acceptedButtons: Qt.RightButton
    gesturePolicy: TapHandler.WithinBounds
    onTapped: menuRequested()
}
