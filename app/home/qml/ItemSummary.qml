import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.App.L10n
import Vireo.Screens.Image

// What a click on a movie or series shows while its details page is not there: its picture,
// title, rating and overview.
Rectangle {
    id: summary
    objectName: "itemSummary"
    required property var item
    signal done(var result)
    color: Theme.surface

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24
        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: height * 2 / 3
            color: Theme.tileSurface
            radius: 5
            clip: true
            RemoteImage {
                anchors.fill: parent
                address: summary.item.image || ""
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: summary.item.title || ""
                font.pixelSize: 28
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Label {
                visible: (summary.item.rating || "") !== ""
                text: (summary.item.rating || "") + " / 10"
                color: Theme.mutedText
            }
            Label {
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: (summary.item.overview || "") !== "" ? summary.item.overview : AppLocalizations.noDescription
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }
    }
}
