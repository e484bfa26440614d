import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Image
import Vireo.Screens.Home

// Pages of featured items, changed only by the user (drag or a dot); the row's title at the top
// right.
Item {
    id: carousel
    required property RowItemsModel model
    property string title
    signal openItem(var item)

    objectName: "featuredCarousel"

    ListView {
        id: pages
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 500
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: carousel.model
        delegate: AbstractButton {
            id: page
            required property int index
            required property string title
            required property string image
            required property string overview
            width: ListView.view.width
            height: ListView.view.height
            onClicked: carousel.openItem(carousel.model.item(index)) // qmllint disable unqualified
            background: Rectangle {
                color: Theme.tileSurface
                radius: 8
                clip: true
                RemoteImage {
                    anchors.fill: parent
                    address: page.image
                    highQuality: true
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: Theme.shade }
                        GradientStop { position: 0.6; color: "transparent" }
                    }
                }
                Column {
                padding: 32
                spacing: 12
                anchors.bottom: parent.bottom
                Label {
                    width: page.width / 2
                    text: page.title
                    font.pixelSize: 36
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    width: page.width / 2
                    text: page.overview
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: Theme.mutedText
                }
                }
            }
            contentItem: Item {}
        }
    }

    Label {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24
        text: carousel.title
        font.pixelSize: 28
        font.weight: Font.ExtraBold
        maximumLineCount: 2
        style: Text.Raised
        styleColor: Theme.shade
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            // One dot per item; the list of featured items is short.
            model: carousel.model.count
            delegate: Rectangle {
                id: dot
                required property int index
                objectName: "carouselDot"
                width: 8
                height: 8
                radius: 4
                color: Theme.onSurface
                opacity: pages.currentIndex === index ? 1 : 0.35 // qmllint disable unqualified
                TapHandler {
                    onTapped: pages.currentIndex = dot.index // qmllint disable unqualified
                }
            }
        }
    }
}
