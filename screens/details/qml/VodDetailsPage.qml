pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.Dialogs
import Vireo.Ui.L10n
import Vireo.Screens.Image
import Vireo.Screens.Details

// The page of one movie or series: the 16:9 header with the backdrop, the logo, the play and
// my-list buttons and the description, the action row, the seasons and episodes of a series,
// the recommended and similar titles and the cast. The page owns its view model.
Rectangle {
    id: page
    required property VodDetailsViewModel viewModel
    objectName: "vodDetailsPage"
    color: Theme.background
    // The page owns its view model.
    Component.onDestruction: viewModel.dispose()

    Flickable {
        id: scroller
        objectName: "detailsScroller"
        anchors.fill: parent
        contentHeight: column.height + 120
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: Math.min(scroller.width, (page.height - 56) * 16 / 9)
            x: (scroller.width - width) / 2
            topPadding: 56

            Item {
                id: header
                objectName: "detailsHeader"
                width: column.width
                height: width * 9 / 16
                RemoteImage {
                    objectName: "detailsBackdrop"
                    anchors.fill: parent
                    address: page.viewModel.backdrop
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.5; color: Theme.transparent }
                        GradientStop { position: 1.0; color: Theme.background }
                    }
                }
                RemoteImage {
                    id: logo
                    objectName: "detailsLogo"
                    x: 48; y: 48
                    width: page.width / 3
                    height: 88
                    address: page.viewModel.logo
                    fillMode: Image.PreserveAspectFit
                    horizontalAlignment: Image.AlignLeft
                    visible: !broken
                }
                Label {
                    objectName: "detailsTitle"
                    x: 48; y: 48
                    width: page.width / 3
                    visible: logo.broken
                    text: page.viewModel.title
                    font.pixelSize: Theme.headlineMediumSize
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                RowLayout {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24 }
                    spacing: 24
                    ColumnLayout {
                        Layout.alignment: Qt.AlignBottom
                        spacing: 12
                        Button {
                            objectName: "playButton"
                            Layout.preferredWidth: 320
                            text: page.viewModel.playLabel
                            icon.source: "icons/play.svg"
                            font.capitalization: Font.MixedCase
                            enabled: page.viewModel.canPlay
                            onClicked: page.viewModel.play()
                        }
                        Button {
                            objectName: "myListButton"
                            Layout.preferredWidth: 320
                            text: page.viewModel.myListLabel
                            icon.source: page.viewModel.inMyList ? "icons/check.svg" : "icons/add.svg"
                            font.capitalization: Font.MixedCase
                            onClicked: page.viewModel.toggleMyList()
                        }
                    }
                    // The description and the names start level with the buttons, however short
                    // they are.
                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: description.height
                        Layout.alignment: Qt.AlignTop
                        ExpandableText {
                            id: description
                            objectName: "detailsDescription"
                            width: parent.width
                            fullText: page.viewModel.description
                            label: AppLocalizations.seeMore
                            labelColor: Theme.accent
                            horizontalAlignment: Text.AlignJustify
                            lines: 5
                        }
                        TapHandler { onTapped: DialogHost.showCardDialog(descriptionDialog) }
                    }
                    ColumnLayout {
                        Layout.preferredWidth: 240
                        Layout.maximumWidth: 240
                        Layout.alignment: Qt.AlignTop
                        spacing: 12
                        Label {
                            objectName: "detailsOriginalName"
                            Layout.fillWidth: true
                            text: page.viewModel.originalName
                            elide: Text.ElideRight
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                        }
                        Label {
                            objectName: "detailsCategory"
                            Layout.fillWidth: true
                            text: page.viewModel.categoryLabel
                            visible: text.length > 0
                            elide: Text.ElideRight
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                        }
                    }
                }
            }

            // Other sources and the trailer, sharing the row's width. The heights below follow
            // what is there, not what is visible: a page under another one is not visible, and a
            // block taking no room meanwhile would scroll the page back when it shows again.
            Item {
                id: actionRow
                readonly property bool present: page.viewModel.otherSourcesCount > 0 || page.viewModel.hasTrailer
                width: column.width
                height: present ? 24 + 92 : 0
                RowLayout {
                    id: actions
                    x: 12; y: 24 + 16
                    width: parent.width - 24
                    height: 60
                    visible: actionRow.present
                    spacing: 24
                    ActionButton {
                        objectName: "otherSourcesAction"
                        visible: page.viewModel.otherSourcesCount > 0
                        text: AppLocalizations.otherSources
                        iconName: "sources"
                        onClicked: page.viewModel.showOtherSources()
                    }
                    ActionButton {
                        objectName: "trailerAction"
                        visible: page.viewModel.hasTrailer
                        text: AppLocalizations.trailer
                        iconName: "trailer"
                        onClicked: page.viewModel.openTrailer()
                    }
                }
            }

            Item {
                width: column.width
                height: seasons.height > 0 ? seasons.height + 48 : 0
                SeasonEpisodesView {
                    id: seasons
                    y: 24
                    width: parent.width
                    viewModel: page.viewModel
                    onEpisodeDetails: index => page.viewModel.showEpisode(index)
                }
            }

            RelatedRow {
                objectName: "recommendationsRow"
                width: column.width
                topPadding: 24
                title: AppLocalizations.recommendations
                items: page.viewModel.recommendations
                onOpened: index => page.viewModel.openItem("recommendations", index)
            }
            RelatedRow {
                objectName: "similarRow"
                width: column.width
                topPadding: 24
                title: AppLocalizations.similar
                items: page.viewModel.similar
                onOpened: index => page.viewModel.openItem("similar", index)
            }

            Column {
                objectName: "castRow"
                width: column.width
                topPadding: 24
                spacing: 8
                visible: castList.count > 0
                Label { x: 12; text: AppLocalizations.crewAndCasting; font.pixelSize: Theme.titleLargeSize; font.bold: true }
                ListView {
                    id: castList
                    objectName: "castList"
                    width: column.width
                    height: 280
                    orientation: ListView.Horizontal
                    spacing: 32
                    leftMargin: 12
                    rightMargin: 12
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.viewModel.cast
                    delegate: Column {
                        id: member
                        required property int index
                        required property string name
                        required property string character
                        required property string profile
                        width: 168
                        spacing: 8
                        Item {
                            width: 168; height: 168
                            clip: true
                            Rectangle { anchors.fill: parent; radius: 84; color: Theme.outline }
                            RemoteImage {
                                objectName: "castPicture" + member.index
                                anchors.fill: parent
                                address: member.profile
                            }
                            // Cuts the picture to the disc: a ring in the page's colour over its corners.
                            Rectangle {
                                anchors.centerIn: parent
                                width: parent.width + 72; height: width
                                radius: width / 2
                                color: Theme.transparent
                                border.width: 36
                                border.color: Theme.background
                            }
                        }
                        Label { width: 168; text: member.name; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                        Label { width: 168; text: member.character; opacity: 0.6; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                    }
                }
            }
        }
    }

    // The top bar: the title over a fade from black, and the way back.
    Rectangle {
        width: page.width
        height: 56
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.videoBackground }
            GradientStop { position: 1; color: Theme.transparent }
        }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "detailsBack"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: page.StackView.view.pop()
            }
            Label {
                objectName: "detailsTopTitle"
                Layout.fillWidth: true
                text: page.viewModel.title
                font.pixelSize: Theme.titleLargeSize
                elide: Text.ElideRight
            }
        }
    }

    Component {
        id: descriptionDialog
        Rectangle {
            objectName: "descriptionDialog"
            signal done(var result)
            color: Theme.surface
            Label {
                id: dialogTitle
                x: 16
                height: 48
                width: parent.width - 32
                verticalAlignment: Text.AlignVCenter
                text: page.viewModel.title
                font.pixelSize: Theme.bodyLargeSize
                elide: Text.ElideRight
            }
            Flickable {
                anchors { left: parent.left; right: parent.right; top: dialogTitle.bottom; bottom: parent.bottom }
                contentHeight: fullText.height
                clip: true
                Label {
                    id: fullText
                    objectName: "descriptionFull"
                    x: 24
                    width: parent.width - 48
                    topPadding: 48
                    bottomPadding: 48
                    text: page.viewModel.description
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
