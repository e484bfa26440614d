import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Home

// The tabs of the top bar: home, live TV, movies and series.
Row {
    id: tabs
    spacing: 8

    Repeater {
        model: [
            { section: HomeState.SectionHome, label: AppLocalizations.home, name: "home" },
            { section: HomeState.SectionLiveTv, label: AppLocalizations.liveTv, name: "liveTv" },
            { section: HomeState.SectionMovies, label: AppLocalizations.movies, name: "movies" },
            { section: HomeState.SectionSeries, label: AppLocalizations.tvShows, name: "series" }
        ]
        delegate: AbstractButton {
            id: tab
            required property var modelData
            readonly property bool selected: HomeState.currentSection === modelData.section
            objectName: "tab_" + modelData.name
            hoverEnabled: true
            padding: 10
            leftPadding: 16
            rightPadding: 16
            background: Rectangle {
                radius: 5
                color: tab.selected ? Theme.accent : (tab.hovered ? Theme.accentHover : "transparent")
            }
            contentItem: Label {
                text: tab.modelData.label
                font.weight: tab.selected ? Font.Bold : Font.Normal
                color: tab.selected || tab.hovered ? Theme.onAccent : Theme.accent
            }
            onClicked: HomeState.currentSection = modelData.section
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
