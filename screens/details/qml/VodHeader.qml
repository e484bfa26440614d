import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Image
import Vireo.Screens.Details

// One page of the featured carousel: the item's backdrop, moving a little slower than the page
// (parallax), darkened and faded out towards the bottom; at the bottom left the logo (or the
// name) and the tagline, which fade and slide with the page. A press opens the item's page.
Item {
    id: header
    // Set by the carousel's page once its item is known; until then the header draws nothing.
    required property VodHeaderViewModel viewModel
    // How much of the page shows (0 to 1), and its offset from the centred place, in pages.
    property real visibleFraction: 1
    property real pagePosition: 0
    // Set once the first frame with the header was drawn (the header then follows its item).
    property bool started: false

    clip: true

    RemoteImage {
        id: backdrop
        objectName: "vodHeaderBackdrop"
        // 1.2 times the page, about the horizontal alignment 2 x pagePosition (-1 left, 1 right).
        readonly property real alignment: 2 * header.pagePosition
        width: header.width * 1.2
        height: header.height * 1.2
        x: -(alignment + 1) / 2 * (width - header.width)
        y: -(height - header.height) / 2
        address: header.viewModel !== null ? header.viewModel.backdrop : ""
        highQuality: true
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.videoBackground
        opacity: 0.2
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.5; color: Theme.transparent }
            GradientStop { position: 1.0; color: Theme.background }
        }
    }

    Column {
        objectName: "vodHeaderBlock"
        x: 48 + header.pagePosition * 300
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        width: header.Window.width > 0 ? header.Window.width / 3 : header.width / 3
        spacing: 32
        opacity: header.visibleFraction

        Item {
            width: parent.width
            height: 120
            RemoteImage {
                id: logo
                objectName: "vodHeaderLogo"
                anchors.fill: parent
                visible: !broken
                address: header.viewModel !== null ? header.viewModel.logo : ""
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
            }
            Label {
                objectName: "vodHeaderTitle"
                anchors.fill: parent
                visible: logo.broken
                verticalAlignment: Text.AlignBottom
                text: header.viewModel !== null ? header.viewModel.title : ""
                font.pixelSize: Theme.headlineMediumSize
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                style: Text.Raised
                styleColor: Theme.videoBackground
            }
        }
        Label {
            objectName: "vodHeaderText"
            width: parent.width
            text: header.viewModel !== null ? header.viewModel.text : ""
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            // A black shadow keeps it legible over bright pictures.
            style: Text.Raised
            styleColor: Theme.videoBackground
        }
    }

    TapHandler {
        onTapped: {
            if (header.viewModel !== null)
                header.viewModel.open();
        }
    }
    // Follows the item from the first frame on, or from when the model comes if that is later.
    function follow() {
        if (started && viewModel !== null)
            viewModel.start();
    }
    onViewModelChanged: follow()
    Connections {
        target: header.Window.window
        enabled: !header.started
        function onFrameSwapped() {
            header.started = true;
            header.follow();
        }
    }
}
