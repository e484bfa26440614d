import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Screens.Tiles
import Vireo.Ui.L10n
import Vireo.Screens.Image

// A live channel: its logo, its name and what it shows now with the programme's times.
AbstractButton {
    id: card
    required property int index
    required property string title
    required property string image
    required property string programme
    required property string startText
    required property string endText
    required property real elapsed
    signal menuRequested

    objectName: "channelCard"
    width: 240
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: card.hovered ? Theme.outline : Theme.tileSurface
    }
    contentItem: RowLayout {
        spacing: 12
        RemoteImage {
            Layout.preferredWidth: 75
            Layout.preferredHeight: 25
            Layout.leftMargin: 12
            address: card.image
            fillMode: Image.PreserveAspectFit
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: 12
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: card.title
                color: Theme.onSurface
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: card.programme !== "" ? card.programme : AppLocalizations.noProgramFound
                color: Theme.mutedText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                clip: true
                Label {
                    text: card.startText
                    font.pixelSize: 11
                }
                Rectangle {
                    Layout.fillWidth: true
                    height: 4
                    radius: 2
                    color: Theme.track
                    Rectangle {
                        width: parent.width * card.elapsed
                        height: parent.height
                        radius: 2
                        color: Theme.onSurface
                    }
                }
                Label {
                    text: card.endText
                    font.pixelSize: 11
                }
            }
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    SecondaryTap {
        onMenuRequested: card.menuRequested()
    }
}
