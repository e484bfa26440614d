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

    // Pushes the page of a route onto the navigator that holds this page.
    // Whether a route of SettingsModels.routes has a page; given the routes, a binding follows them.
    function offers(routes, route: string): bool {
        return routes.indexOf(route) >= 0;
    }
    function openRoute(route: string, properties) {
        const url = String(SettingsModels.pageFor(route));
        if (url === "")
            return;
        page.StackView.view.push(url, properties || {});
    }
    function openLegal(opened: bool) {
        if (!opened)
            DialogHost.showErrorDialog(AppLocalizations.legalPagesMissing);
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
            // Closes the whole panel; outside one, the page leaves its navigator.
            onClicked: {
                if (!SettingsModels.closePanel())
                    page.StackView.view.pop();
            }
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
                visible: page.offers(SettingsModels.routes, "/my_account")
                SettingsTile {
                    objectName: "accountRow"
                    firstRow: true
                    title: AppLocalizations.myAccount
                    tappable: true
                    onTapped: page.openRoute("/my_account")
                    SettingsValue {
                        objectName: "accountValue"
                        text: page.viewModel.accountEmail
                    }
                }
            }

            SettingsSection {
                heading: AppLocalizations.myPlaylists
                // Without a wizard to add one, the section shows only stored playlists.
                visible: SettingsModels.canAddPlaylist || page.viewModel.playlists.count > 0
                SettingsTile {
                    objectName: "addPlaylistRow"
                    firstRow: true
                    visible: SettingsModels.canAddPlaylist
                    title: AppLocalizations.addPlaylist
                    tappable: true
                    onTapped: SettingsModels.showAddPlaylistWizard()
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
                        firstRow: index === 0 && !SettingsModels.canAddPlaylist
                        title: entryTitle
                        tappable: page.offers(SettingsModels.routes, "/playlist")
                        onTapped: page.openRoute("/playlist", { playlistId: entryId, playlistName: entryTitle })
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
                        tappable: page.offers(SettingsModels.routes, "/epg_source")
                        onTapped: page.openRoute("/epg_source", { sourceId: entryId })
                    }
                }
                SettingsTile {
                    objectName: "addSourceRow"
                    firstRow: page.viewModel.sources.count === 0
                    title: AppLocalizations.addSource
                    tappable: true
                    onTapped: page.openRoute("/add_epg_source")
                }
            }

            SettingsSection {
                heading: AppLocalizations.preferences
                SettingsTile {
                    objectName: "historyRow"
                    firstRow: true
                    title: AppLocalizations.history
                    tappable: true
                    onTapped: page.openRoute("/history")
                }
                SettingsTile {
                    objectName: "playerSettingsRow"
                    title: AppLocalizations.playerSettings
                    tappable: true
                    onTapped: page.openRoute("/player_settings")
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
                    visible: page.offers(SettingsModels.routes, "/credits")
                    title: AppLocalizations.credits
                    tappable: true
                    onTapped: page.openRoute("/credits")
                }
            }
        }
    }
}
