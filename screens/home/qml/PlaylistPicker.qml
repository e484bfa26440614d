pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Home

// The dialog that switches the current playlist or adds one; follows the stored playlists. Done
// with true once a playlist is picked, with "addPlaylist" for the add tile.
Page {
    id: picker
    objectName: "playlistPicker"
    required property PlaylistPickerViewModel viewModel
    signal done(var result)

    background: Rectangle {
        color: Theme.surface
    }
    header: ToolBar {
        implicitHeight: 64
        background: Rectangle {
            color: Theme.surface
        }
        Label {
            anchors.centerIn: parent
            text: AppLocalizations.selectPlaylist
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
    }

    // The add tile, then one tile per playlist, in a row that scrolls sideways; a handful of
    // playlists, so every tile is made.
    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentWidth: tiles.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        Row {
            id: tiles
            spacing: 12
            PickerTile {
                objectName: "pickerAddTile"
                circleColor: Theme.accent
                tileInitial: "+"
                tileName: AppLocalizations.addPlaylist
                onClicked: picker.done("addPlaylist")
            }
            Repeater {
                model: picker.viewModel
                delegate: PickerTile {
                    required property int index
                    required property string initial
                    required property string name
                    required property string host
                    required property color tileColor
                    objectName: "pickerTile_" + index
                    circleColor: tileColor
                    tileInitial: initial
                    tileName: name
                    tileSubtitle: host
                    onClicked: {
                        picker.viewModel.select(index);
                        picker.done(true);
                    }
                }
            }
        }
    }

    component PickerTile: AbstractButton {
        id: tile
        property color circleColor
        property string tileInitial
        property string tileName
        property string tileSubtitle
        // As wide as its texts need, within bounds; a longer name takes a second line.
        width: Math.max(140, Math.min(240, Math.max(nameMetrics.advanceWidth, subtitleMetrics.advanceWidth)))
        bottomPadding: 24
        TextMetrics {
            id: nameMetrics
            font: tile.font
            text: tile.tileName
        }
        TextMetrics {
            id: subtitleMetrics
            font.family: tile.font.family
            font.pixelSize: 12
            text: tile.tileSubtitle
        }
        contentItem: ColumnLayout {
            spacing: 0
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 120
                height: 120
                radius: 60
                color: tile.circleColor
                Label {
                    anchors.centerIn: parent
                    text: tile.tileInitial
                    font.pixelSize: 60
                    font.weight: Font.Bold
                    color: Theme.onPlaylistColor
                }
            }
            Label {
                objectName: "pickerTileName"
                Layout.topMargin: 8
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: tile.tileName
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                Layout.topMargin: 4
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: tile.tileSubtitle
                color: Theme.mutedText
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
