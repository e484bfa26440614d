import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Home

// Every item of a category in a grid, read as it scrolls.
Page {
    id: page
    objectName: "categoryItemsPage"
    required property RowItemsModel items
    signal done(var result)
    signal openItem(var item)

    background: Rectangle {
        color: Theme.surface
    }
    header: ToolBar {
        background: Rectangle {
            color: Theme.surface
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: page.title
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
    }
    GridView {
        id: grid
        anchors.fill: parent
        anchors.margins: 12
        cellWidth: 150 + 12
        cellHeight: 225 + 12
        clip: true
        model: page.items
        delegate: VodTile {
            height: 225
            // The details page opens on the navigator, below the dialogs: this card closes.
            onClicked: {
                page.items.openDetails(index); // qmllint disable unqualified
                page.done(null); // qmllint disable unqualified
            }
        }
    }
}
