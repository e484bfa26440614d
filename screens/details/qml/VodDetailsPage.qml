import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Screens.Details

// The page of one movie or series: the 16:9 header with the backdrop, the play and my-list
// buttons and the description, the action row, the seasons and episodes of a series, the
// recommended and similar titles and the cast.
Rectangle {
    id: page
    required property VodDetailsViewModel viewModel
    objectName: "vodDetailsPage"
    color: Theme.background

    Flickable {
        id: scroller
        objectName: "detailsScroller"
        anchors.fill: parent
        contentHeight: column.height + 120
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width, (page.height - 56) * 16 / 9)
            x: (scroller.width - width) / 2
            spacing: 24

            // Header
            Item {
                id: header
                width: column.width
                height: width * 9 / 16
                Image {
                    anchors.fill: parent
                    source: page.viewModel.backdrop
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.5; color: Theme.transparent }
                        GradientStop { position: 1.0; color: Theme.background }
                    }
                }
                Label {
                    objectName: "detailsTitle"
                    x: 48; y: 48 + 56
                    width: parent.width / 3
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
                        spacing: 12
                        Button {
                            objectName: "playButton"
                            Layout.preferredWidth: 320
                            text: page.viewModel.playLabel
                            highlighted: true
                            onClicked: page.viewModel.play()
                        }
                        Button {
                            objectName: "myListButton"
                            Layout.preferredWidth: 320
                            text: page.viewModel.myListLabel
                            onClicked: page.viewModel.toggleMyList()
                        }
                    }
                    Label {
                        objectName: "detailsDescription"
                        Layout.fillWidth: true
                        text: page.viewModel.description
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignJustify
                        maximumLineCount: 5
                        elide: Text.ElideRight
                    }
                    ColumnLayout {
                        Layout.preferredWidth: 240
                        Layout.maximumWidth: 240
                        spacing: 12
                        Label {
                            Layout.fillWidth: true
                            text: page.viewModel.originalName
                            elide: Text.ElideRight
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                        }
                        Label {
                            Layout.fillWidth: true
                            text: page.viewModel.categoryLabel
                            visible: text.length > 0
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            // Action row: other sources, trailer
            RowLayout {
                width: column.width - 24
                x: 12
                height: 60
                visible: page.viewModel.otherSourcesCount > 0 || page.viewModel.hasTrailer
                spacing: 24
                ToolButton {
                    objectName: "otherSourcesAction"
                    Layout.fillWidth: true
                    visible: page.viewModel.otherSourcesCount > 0
                    text: page.viewModel.texts.otherSources + " (" + page.viewModel.otherSourcesCount + ")"
                    onClicked: page.viewModel.openItem("otherSources", 0)
                }
                ToolButton {
                    objectName: "trailerAction"
                    Layout.fillWidth: true
                    visible: page.viewModel.hasTrailer
                    text: page.viewModel.texts.trailer
                    onClicked: page.viewModel.openTrailer()
                }
            }

            // Seasons and episodes
            Item {
                objectName: "seasonEpisodes"
                width: column.width
                height: page.viewModel.episodes.length > 0 ? 380 : 0
                visible: height > 0
                ComboBox {
                    id: seasonSelector
                    objectName: "seasonSelector"
                    x: 10
                    width: 200
                    model: page.viewModel.seasons
                    textRole: "label"
                    onActivated: index => episodeList.positionViewAtIndex(
                                     page.viewModel.firstEpisodeOfSeason(page.viewModel.seasons[index].season), ListView.Beginning)
                }
                ListView {
                    id: episodeList
                    objectName: "episodeList"
                    anchors { left: parent.left; right: parent.right; top: seasonSelector.bottom; bottom: parent.bottom; topMargin: 16 }
                    orientation: ListView.Horizontal
                    spacing: 24
                    leftMargin: 6
                    rightMargin: 6
                    clip: true
                    model: page.viewModel.episodes
                    Component.onCompleted: positionViewAtIndex(page.viewModel.startEpisode, ListView.Beginning)
                    delegate: EpisodeTile {
                        required property var modelData
                        required property int index
                        height: episodeList.height
                        episode: modelData
                        objectName: "episodeTile" + index
                        onPlay: page.viewModel.playEpisode(index)
                        onRestart: page.viewModel.restartEpisode(index)
                    }
                }
            }

            RelatedRow {
                objectName: "recommendationsRow"
                width: column.width
                title: page.viewModel.texts.recommendations
                items: page.viewModel.recommendations
                onOpened: index => page.viewModel.openItem("recommendations", index)
            }
            RelatedRow {
                objectName: "similarRow"
                width: column.width
                title: page.viewModel.texts.similar
                items: page.viewModel.similar
                onOpened: index => page.viewModel.openItem("similar", index)
            }

            // Crew & casting
            ListView {
                objectName: "castList"
                width: column.width
                height: page.viewModel.cast.length > 0 ? 280 : 0
                visible: height > 0
                orientation: ListView.Horizontal
                spacing: 32
                model: page.viewModel.cast
                delegate: Column {
                    required property var modelData
                    width: 168
                    spacing: 8
                    Rectangle {
                        width: 168; height: 168
                        radius: 84
                        color: Theme.surface
                        clip: true
                        Image {
                            anchors.fill: parent
                            source: modelData.profile
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                    }
                    Label { width: 168; text: modelData.name; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                    Label { width: 168; text: modelData.character; opacity: 0.6; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight }
                }
            }
        }
    }
}
