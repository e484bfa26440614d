import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Screens.Tiles
import Vireo.Screens.Image

// A landscape tile of a played item: its picture with the progress bar, the title and the
// "minutes remaining" / "Resume: S…E…" line below.
AbstractButton {
    id: tile
    required property int index
    required property string title
    required property string wideImage
    required property string subtitle
    required property real progress
    signal menuRequested

    objectName: "resumeTile"
    width: height * 1.5
    hoverEnabled: true

    contentItem: ColumnLayout {
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 5
            color: Theme.tileSurface
            clip: true
            Label {
                anchors.fill: parent
                anchors.margins: 8
                text: tile.title
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            RemoteImage {
                anchors.fill: parent
                address: tile.wideImage
            }
            HoverVeil {
                anchors.fill: parent
                hovered: tile.hovered
            }
            Rectangle {
                objectName: "resumeProgress"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                height: 4
                radius: 2
                color: Theme.track
                Rectangle {
                    width: parent.width * tile.progress
                    height: parent.height
                    radius: 2
                    color: Theme.accent
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: tile.title
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            Layout.fillWidth: true
            text: tile.subtitle
            color: Theme.mutedText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    SecondaryTap {
        onMenuRequested: tile.menuRequested()
    }
}
