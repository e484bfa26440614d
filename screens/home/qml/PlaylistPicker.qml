import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Home

// The dialog that switches the current playlist or adds one. Follows the stored playlists while
// it is shown.
Page {
    id: picker
    objectName: "playlistPicker"
    signal done(var result)
    signal addPlaylistRequested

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

    readonly property PlaylistPickerViewModel playlists: HomeModels.picker(picker)

    // Not bound: Qt 6.4 cannot make a list view's header from a bound component ("Component is
    // not ready"), and its qmllint follows the page's id only into bound components.
    ListView {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        orientation: ListView.Horizontal
        spacing: 12
        header: PickerTile {
            objectName: "pickerAddTile"
            circleColor: Theme.accent
            tileInitial: "+"
            tileName: AppLocalizations.addPlaylist
            onClicked: picker.addPlaylistRequested() // qmllint disable unqualified
        }
        model: picker.playlists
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
                picker.playlists.select(index); // qmllint disable unqualified
                picker.done(true);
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
