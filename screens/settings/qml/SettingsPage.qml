pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui.Dialogs
import Vireo.Ui.L10n
import Vireo.Screens.Settings
import Vireo.Ui

// The settings menu of the side panel: the version, the account, the playlists and guide
// sources, the preferences and the legal pages. The pages it opens go on its own navigator.
Page {
    id: page
    objectName: "settingsPage"
    required property SettingsViewModel viewModel

    // The menu's pages open on the side panel's navigator.
    function openRoute(route: int, routeArguments) {
        SidePanelNavigator.open(route, routeArguments || {});
    }
    function openLegal(opened: bool) {
        if (!opened)
            DialogHost.showErrorDialog(AppLocalizations.legalPagesMissing);
    }

    // A page of fixed text, without a view model of its own.
    Component {
        id: credits
        CreditsPage {}
    }

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: AppLocalizations.settings
            font.pixelSize: 18
        }
        ToolButton {
            objectName: "settingsClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            // Closes the whole panel.
            onClicked: SidePanelNavigator.close()
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height
        clip: true

        Column {
            id: column
            width: flick.width
            topPadding: 12

            SettingsSection {
                heading: AppLocalizations.home
                SettingsTile {
                    objectName: "versionRow"
                    firstRow: true
                    title: AppLocalizations.appInfo
                    SettingsValue {
                        objectName: "versionValue"
                        text: page.viewModel.versionText
                    }
                }
            }

            SettingsSection {
                heading: AppLocalizations.myAccount
                visible: page.viewModel.offersAccount
                SettingsTile {
                    objectName: "accountRow"
                    firstRow: true
                    title: AppLocalizations.myAccount
                    tappable: true
                    onTapped: page.viewModel.openAccount()
                    SettingsValue {
                        objectName: "accountValue"
                        text: page.viewModel.accountEmail
                    }
                }
            }

            SettingsSection {
                heading: AppLocalizations.myPlaylists
                // Without a wizard to add one, the section shows only stored playlists.
                visible: page.viewModel.canAddPlaylist || page.viewModel.playlists.count > 0
                SettingsTile {
                    objectName: "addPlaylistRow"
                    firstRow: true
                    visible: page.viewModel.canAddPlaylist
                    title: AppLocalizations.addPlaylist
                    tappable: true
                    onTapped: page.viewModel.addPlaylist()
                }
                Repeater {
                    model: page.viewModel.playlists
                    SettingsTile {
                        id: playlistTile
                        required property string entryId
                        required property string entryTitle
                        required property string entryValue
                        required property int index
                        objectName: "playlistRow" + index
                        firstRow: index === 0 && !page.viewModel.canAddPlaylist
                        title: entryTitle
                        tappable: true
                        onTapped: page.openRoute(Route.PlaylistEditor, { playlistId: entryId, playlistName: entryTitle })
                        SettingsValue {
                            text: playlistTile.entryValue
                        }
                    }
                }
            }

            SettingsSection {
                heading: AppLocalizations.epgSources
                Repeater {
                    model: page.viewModel.sources
                    SettingsTile {
                        required property string entryId
                        required property string entryTitle
                        required property int index
                        objectName: "sourceRow" + index
                        title: entryTitle
                        firstRow: index === 0
                        tappable: true
                        onTapped: page.openRoute(Route.EpgSource, { sourceId: entryId })
                    }
                }
                SettingsTile {
                    objectName: "addSourceRow"
                    firstRow: page.viewModel.sources.count === 0
                    title: AppLocalizations.addSource
                    tappable: true
                    onTapped: page.openRoute(Route.AddEpgSource)
                }
            }

            SettingsSection {
                heading: AppLocalizations.preferences
                SettingsTile {
                    objectName: "historyRow"
                    firstRow: true
                    title: AppLocalizations.history
                    tappable: true
                    onTapped: page.openRoute(Route.History)
                }
                SettingsTile {
                    objectName: "playerSettingsRow"
                    title: AppLocalizations.playerSettings
                    tappable: true
                    onTapped: page.openRoute(Route.PlayerSettings)
                }
            }

            SettingsSection {
                heading: AppLocalizations.legal
                SettingsTile {
                    objectName: "termsRow"
                    firstRow: true
                    title: AppLocalizations.termsOfUse
                    tappable: true
                    onTapped: page.openLegal(page.viewModel.openTermsOfUse())
                }
                SettingsTile {
                    objectName: "privacyRow"
                    title: AppLocalizations.privacyPolicy
                    tappable: true
                    onTapped: page.openLegal(page.viewModel.openPrivacyPolicy())
                }
                SettingsTile {
                    objectName: "creditsRow"
                    title: AppLocalizations.credits
                    tappable: true
                    onTapped: Pages.pushPage(page, credits)
                }
            }
        }
    }
}
