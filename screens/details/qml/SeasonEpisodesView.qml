pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Details

// The seasons and episodes of a series: a season selector that follows the scrolling above the
// episodes in stored order. The list starts at the episode played last, once, when it is first
// filled; rereads of the series change its rows in place.
Item {
    id: view
    required property VodDetailsViewModel viewModel
    // The first episode the list shows, -1 until the list has shown one.
    property int firstVisible: -1
    // The season last chosen in the selector (its index), shown until the list is moved by hand:
    // the list may not reach far enough to start at the season's first episode. -1: none.
    property int chosenSeason: -1
    readonly property int shownSeason: chosenSeason >= 0 ? chosenSeason : viewModel.seasonIndexOf(firstVisible)
    property bool started: false
    signal episodeDetails(int index)
    objectName: "seasonEpisodes"
    height: episodeList.count > 0 ? 380 : 0
    visible: height > 0

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.transparent }
            GradientStop { position: 1; color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.5) }
        }
    }

    ComboBox {
        id: seasonSelector
        objectName: "seasonSelector"
        x: 10
        width: 220
        height: 48
        visible: view.firstVisible >= 0
        model: view.viewModel.seasons
        textRole: "label"
        valueRole: "season"
        currentIndex: view.shownSeason
        font.bold: true
        flat: true
        delegate: ItemDelegate {
            id: option
            required property int index
            required property string label
            objectName: "seasonOption" + option.index
            width: seasonSelector.width
            text: option.label
            highlighted: seasonSelector.highlightedIndex === option.index
        }
        onActivated: index => {
            view.showSeason(seasonSelector.valueAt(index));
            view.chosenSeason = index;
            // Choosing set the index by hand: follow the view again.
            currentIndex = Qt.binding(() => view.shownSeason);
        }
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
        boundsBehavior: Flickable.StopAtBounds
        model: view.viewModel.episodes
        delegate: EpisodeTile {
            id: tile
            objectName: "episodeTile" + tile.index
            // Both from the list, so a tile's size never changes after the list placed it.
            height: episodeList.height
            width: episodeList.height * 1.1
            detailsText: AppLocalizations.details
            onPlay: view.viewModel.playEpisode(tile.index)
            onOpenDetails: view.episodeDetails(tile.index)
        }
        // Once the list has laid out its first rows: placed earlier, the start position is lost
        // when the layout runs.
        onContentWidthChanged: view.start()
        onContentXChanged: view.reportVisible()
        onMovementStarted: view.chosenSeason = -1
        onWidthChanged: view.start()
        onHeightChanged: view.start()
    }

    function start() {
        if (started) {
            reportVisible();
            return;
        }
        if (episodeList.count === 0 || episodeList.contentWidth <= 0 || episodeList.width <= 0 || episodeList.height <= 0)
            return;
        started = true;
        jumpTo(viewModel.startEpisode);
    }
    function reportVisible() {
        if (!started)
            return;
        const first = episodeList.indexAt(episodeList.contentX + episodeList.leftMargin + 1, 1);
        if (first >= 0 && first !== firstVisible)
            firstVisible = first;
    }
    // Makes the episode the first one shown, aligned at the start (as far as the list goes).
    function jumpTo(index: int) {
        // The list must have laid out its rows, and it keeps its current item in view: that is
        // the episode jumped to, or the list scrolls back to the first one it made current.
        episodeList.forceLayout();
        episodeList.currentIndex = index;
        episodeList.positionViewAtIndex(index, ListView.Beginning);
        reportVisible();
    }
    // Jumps to the first episode of the season.
    function showSeason(season: int) {
        jumpTo(viewModel.firstEpisodeOfSeason(season));
    }
}
