import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Home

// The current playlist's round button: its colour and first letter, "+" when there is none.
AbstractButton {
    id: badge
    objectName: "currentPlaylistBadge"
    // Its own size: the top bar's layout reads implicit sizes, not width and height.
    implicitWidth: 32
    implicitHeight: 32
    padding: 0

    required property CurrentPlaylistBadgeModel viewModel

    background: Rectangle {
        radius: 16
        color: badge.viewModel.hasPlaylist ? badge.viewModel.color : Theme.surface
        border.width: 2
        border.color: Theme.outline
    }
    contentItem: Label {
        objectName: "currentPlaylistBadgeText"
        text: badge.viewModel.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 16
        font.weight: Font.Bold
        lineHeight: 1.1
        color: badge.viewModel.hasPlaylist ? Theme.onPlaylistColor : Theme.onSurface
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
