import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Ui.Dialogs
import Vireo.App.Updater
import Vireo.App.Home
import Vireo.Screens.Home
import Vireo.Screens.Dialogs
import Vireo.Screens.Search
import Vireo.Player.LiveTv

// The home frame: the top bar (current playlist, section tabs, search, settings, update chip)
// over the body of the current section, which cross-fades in 500 ms; settings and management
// pages open in the side panel on the right.
Page {
    id: shell
    objectName: "homeShell"

    background: Rectangle {
        color: Theme.background
    }

    function openPlaylistPicker() {
        DialogHost.open(Route.PlaylistPicker, {}, result => {
            if (result === "addPlaylist")
                shell.showAddPlaylistWizard();
        });
    }
    function showAddPlaylistWizard() {
        DialogHost.open(Route.AddPlaylist);
    }

    // Top bar: 84 px over a gradient from black to transparent.
    Rectangle {
        id: topBar
        objectName: "homeTopBar"
        z: 5
        width: parent.width
        height: 84
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.shade }
            GradientStop { position: 1.0; color: "transparent" }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 12
            spacing: 16
            CurrentPlaylistBadge {
                viewModel: HomeModels.badge
                onClicked: shell.openPlaylistPicker()
            }
            HomeSectionTabs {}
            Item {
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "searchButton"
                text: AppLocalizations.search
                font.capitalization: Font.MixedCase
                onClicked: HomeState.currentSection = HomeState.SectionSearch
            }
            ToolButton {
                objectName: "settingsButton"
                text: AppLocalizations.settings
                font.capitalization: Font.MixedCase
                onClicked: sidePanel.openOn(Route.SettingsMenu)
            }
            // The update chip and its dialog, once the running version is known.
            UpdateWidget {}
        }
    }

    // The bodies, made at their first showing and kept, so a section keeps its place.
    Item {
        id: body
        objectName: "homeBody"
        anchors.fill: parent

        Repeater {
            model: [
                { section: HomeState.SectionHome, name: "home" },
                { section: HomeState.SectionLiveTv, name: "liveTv", belowBar: true },
                { section: HomeState.SectionCatchup, name: "catchup" },
                { section: HomeState.SectionMovies, name: "movies" },
                { section: HomeState.SectionSeries, name: "series" },
                { section: HomeState.SectionSearch, name: "search" },
                { section: HomeState.SectionSettings, name: "settings" }
            ]
            delegate: Loader {
                id: sectionBody
                required property var modelData
                readonly property bool current: HomeState.currentSection === modelData.section
                objectName: "section_" + modelData.name
                anchors.fill: parent
                // A section with a header of its own starts below the bar; the rows of the others
                // scroll under its gradient.
                anchors.topMargin: modelData.belowBar ? topBar.height : 0
                property bool wanted: false
                active: current || wanted
                onLoaded: wanted = true
                opacity: current ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: 500
                        easing.type: Easing.Linear
                    }
                }
                sourceComponent: {
                    switch (modelData.section) {
                    case HomeState.SectionHome: return homePage;
                    case HomeState.SectionMovies: return moviesPage;
                    case HomeState.SectionSeries: return seriesPage;
                    case HomeState.SectionLiveTv: return liveTvBody;
                    case HomeState.SectionSearch: return searchBody;
                    default: return emptyBody;
                    }
                }
            }
        }
    }

    PlaylistRefreshBanner {
        z: 6
        viewModel: HomeModels.refreshBanner
        visible: opacity > 0 && HomeState.currentSection !== HomeState.SectionSearch && HomeState.currentSection !== HomeState.SectionSettings
        anchors.top: parent.top
        anchors.topMargin: 96
        anchors.horizontalCenter: parent.horizontalCenter
    }

    // The sections reach nothing of this file by its ids: a loader makes them, where Qt 6.4
    // refuses a component bound to it.
    Component {
        id: homePage
        HomeContentSection {
            rows: HomeModels.homeRows
            onAddPlaylistRequested: DialogHost.open(Route.AddPlaylist)
            signedIn: HomeFrame.signInOffer.signedIn
            onSignInRequested: HomeFrame.signInOffer.openSignIn()
        }
    }
    Component {
        id: moviesPage
        HomeContentSection {
            rows: HomeModels.movieRows
            onAddPlaylistRequested: DialogHost.open(Route.AddPlaylist)
            signedIn: HomeFrame.signInOffer.signedIn
            onSignInRequested: HomeFrame.signInOffer.openSignIn()
        }
    }
    Component {
        id: seriesPage
        HomeContentSection {
            rows: HomeModels.seriesRows
            onAddPlaylistRequested: DialogHost.open(Route.AddPlaylist)
            signedIn: HomeFrame.signInOffer.signedIn
            onSignInRequested: HomeFrame.signInOffer.openSignIn()
        }
    }
    Component {
        id: liveTvBody
        LiveTvSection {
            viewModel: LiveTv.screen
            // The group reaches the filters once it is stored.
            onNewGroupRequested: Dialogs.showNewGroupDialog(HomeFrame.newGroupAction, AppLocalizations.addGroup)
        }
    }
    Component {
        id: searchBody
        SearchScreen {}
    }
    Component {
        id: emptyBody
        Item {}
    }

    SidePanel {
        id: sidePanel
    }

    Connections {
        target: SettingPages
        function onAddPlaylistRequested() {
            sidePanel.close();
            shell.showAddPlaylistWizard();
        }
        function onPlaylistPickerRequested() {
            sidePanel.close();
            shell.openPlaylistPicker();
        }
    }

    readonly property RefreshReminder reminder: HomeModels.reminder
    Connections {
        target: shell.reminder
        function onReminderNeeded(playlistId: string) {
            DialogHost.showPlatformDialog(reminderDialog, "Confirm dialog", result => {
                if (result === true)
                    shell.reminder.refresh(playlistId);
            });
        }
    }
    Component {
        id: reminderDialog
        ConfirmContent {
            title: AppLocalizations.information
            message: AppLocalizations.playlistNotRefreshed(HomeModels.reminder.playlistName, HomeModels.reminder.hours)
        }
    }

    // The hooks start after the frame's first frame has been drawn.
    property bool hooksStarted: false
    Connections {
        target: shell.Window.window
        enabled: !shell.hooksStarted
        function onFrameSwapped() {
            shell.hooksStarted = true;
            HomeFrame.hooks.start();
            shell.reminder.start();
        }
    }
}
