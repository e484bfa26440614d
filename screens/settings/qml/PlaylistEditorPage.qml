pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui.L10n
import Vireo.Screens.Dialogs
import Vireo.Screens.Settings
import Vireo.Ui

// Everything about one stored playlist: its cloud link, account, guide source, refresh and
// imported kinds, hidden categories and items, and its deletion. Each change is stored at once
// and the rows show what the store holds.
Page {
    id: page
    objectName: "playlistEditorPage"
    required property PlaylistEditorViewModel viewModel

    // Opens a visibility page of the playlist for a ContentKind.
    function openVisibility(categories: bool, kind: int) {
        SidePanelNavigator.open(categories ? Route.CategoryVisibility : Route.ContentVisibility,
                                { playlistId: page.viewModel.playlistId, kind: kind });
    }
    function edit(label: string, value: string, masked: bool, onText) {
        Dialogs.showInputDialog(label, value, masked, text => {
            if (text !== null)
                onText(text);
        });
    }

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        BackButton {
            page: page
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "playlistEditorTitle"
            anchors.centerIn: parent
            text: page.viewModel.title
            font.pixelSize: 18
        }
    }

    Connections {
        target: page.viewModel
        function onCloseRequested() {
            page.StackView.view.pop();
        }
    }

    component SwitchTile: SettingsTile {
        id: switchTile
        property alias switchName: toggle.objectName
        property bool on
        signal switched(bool on)
        Switch {
            id: toggle
            checked: switchTile.on
            onToggled: {
                switchTile.switched(checked);
                // The switch shows what is stored, whatever the save gives.
                checked = Qt.binding(() => switchTile.on);
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 6
        contentHeight: column.height
        clip: true

        Column {
            id: column
            width: flick.width
            topPadding: 6

            SettingsSection {
                heading: "Vireo cloud"
                SwitchTile {
                    visible: page.viewModel.isXtream
                    firstRow: true
                    title: AppLocalizations.syncPlaylistWithCloud
                    switchName: "cloudSwitch"
                    on: page.viewModel.cloudSync
                    onSwitched: on => page.viewModel.setCloudSync(on)
                }
            }

            SettingsSection {
                heading: AppLocalizations.xcCredentials
                SettingsTile {
                    objectName: "nameRow"
                    firstRow: true
                    title: AppLocalizations.playlistName
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.name, false, text => page.viewModel.setName(text))
                    SettingsValue {
                        objectName: "nameValue"
                        text: page.viewModel.name
                    }
                }
                SettingsTile {
                    objectName: "hostRow"
                    title: AppLocalizations.host
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.host, false, text => page.viewModel.setHost(text))
                    SettingsValue {
                        objectName: "hostValue"
                        text: page.viewModel.host
                    }
                }
                SettingsTile {
                    objectName: "portRow"
                    title: AppLocalizations.port
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.port, false, text => page.viewModel.setPort(text))
                    SettingsValue {
                        objectName: "portValue"
                        text: page.viewModel.port
                    }
                }
                SettingsTile {
                    objectName: "usernameRow"
                    title: AppLocalizations.username
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.username, false, text => page.viewModel.setUsername(text))
                    SettingsValue {
                        objectName: "usernameValue"
                        text: page.viewModel.username
                    }
                }
                SettingsTile {
                    objectName: "passwordRow"
                    title: AppLocalizations.password
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.password, true, text => page.viewModel.setPassword(text))
                    SettingsValue {
                        objectName: "passwordValue"
                        text: "\u2022".repeat(page.viewModel.password.length)
                    }
                }
            }

            SettingsSection {
                heading: AppLocalizations.epg
                Repeater {
                    model: page.viewModel.sourceNames
                    SettingsTile {
                        required property string modelData
                        required property int index
                        objectName: "playlistSourceRow" + index
                        firstRow: index === 0
                        title: modelData
                        tappable: true
                        onTapped: Dialogs.showConfirmDialog(AppLocalizations.removeSource,
                                                            AppLocalizations.pleaseConfirmYourChoice, yes => {
                            if (yes)
                                page.viewModel.removeSource();
                        })
                    }
                }
                SettingsTile {
                    objectName: "playlistAddSourceRow"
                    visible: page.viewModel.sourceNames.length === 0
                    firstRow: true
                    title: AppLocalizations.addSource
                    tappable: true
                    onTapped: {
                        const names = page.viewModel.sourceChoices;
                        Dialogs.showValuePicker(AppLocalizations.epg, names.map((name, i) => i), i => names[i] || "", null,
                                                i => {
                            if (i !== null)
                                page.viewModel.addSource(i);
                        });
                    }
                }
            }

            SettingsSection {
                heading: AppLocalizations.refresh
                SettingsTile {
                    id: refreshRow
                    objectName: "playlistRefreshRow"
                    firstRow: true
                    tappable: true
                    title: page.viewModel.refreshing ? AppLocalizations.refreshingPlaylist : AppLocalizations.refreshNow
                    onTapped: page.viewModel.refreshNow()
                    // "Refresh now", or a progress indicator with "Refreshing playlist...",
                    // cross-faded in 500 ms.
                    Behavior on title {
                        SequentialAnimation {
                            NumberAnimation {
                                target: refreshRow.titleLabel
                                property: "opacity"
                                to: 0
                                duration: 250
                            }
                            PropertyAction {}
                            NumberAnimation {
                                target: refreshRow.titleLabel
                                property: "opacity"
                                to: 1
                                duration: 250
                            }
                        }
                    }
                    BusyIndicator {
                        objectName: "playlistRefreshing"
                        width: 28
                        height: 28
                        opacity: page.viewModel.refreshing ? 1 : 0
                        visible: opacity > 0
                        running: visible
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 500
                            }
                        }
                    }
                }
                SettingsTile {
                    objectName: "playlistIntervalRow"
                    title: AppLocalizations.refreshInterval
                    tappable: true
                    onTapped: Dialogs.showValuePicker(AppLocalizations.refreshInterval, [1, 2, 3, 4, 5, 6, 7],
                                                      days => AppLocalizations.daysLabel(days), page.viewModel.intervalDays,
                                                      days => {
                        if (days !== null)
                            page.viewModel.setIntervalDays(days);
                    })
                    SettingsValue {
                        objectName: "playlistIntervalValue"
                        text: AppLocalizations.daysLabel(page.viewModel.intervalDays)
                    }
                }
                SwitchTile {
                    title: AppLocalizations.liveTvChannels
                    switchName: "liveSwitch"
                    on: page.viewModel.live
                    onSwitched: on => page.viewModel.setLive(on)
                }
                SwitchTile {
                    title: AppLocalizations.movies
                    switchName: "moviesSwitch"
                    on: page.viewModel.movies
                    onSwitched: on => page.viewModel.setMovies(on)
                }
                SwitchTile {
                    title: AppLocalizations.tvShows
                    switchName: "seriesSwitch"
                    on: page.viewModel.series
                    onSwitched: on => page.viewModel.setSeries(on)
                }
            }

            Repeater {
                model: [true, false]
                SettingsSection {
                    id: kinds
                    required property bool modelData
                    heading: modelData ? AppLocalizations.categories : AppLocalizations.hiddenElements
                    Repeater {
                        model: [ContentKind.Live, ContentKind.Movies, ContentKind.Series]
                        SettingsTile {
                            required property int modelData
                            required property int index
                            objectName: (kinds.modelData ? "categoriesRow" : "hiddenRow") + index
                            firstRow: index === 0
                            title: modelData === ContentKind.Movies ? AppLocalizations.movies
                                 : modelData === ContentKind.Series ? AppLocalizations.tvShows : AppLocalizations.liveTv
                            tappable: true
                            onTapped: page.openVisibility(kinds.modelData, modelData)
                        }
                    }
                }
            }

            DeleteButton {
                objectName: "deletePlaylistButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppLocalizations.deletePlaylist
                onClicked: Dialogs.showConfirmDialog(AppLocalizations.confirmation,
                                                     AppLocalizations.actionCannotBeReverted, yes => {
                    if (yes)
                        page.viewModel.deletePlaylist();
                })
            }
        }
    }
}
