import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.App.L10n
import Vireo.Screens.Dialogs
import Vireo.Screens.Settings
import Vireo.Ui

// Everything about one stored playlist: its cloud link, account, guide source, refresh and
// imported kinds, hidden categories and items, and its deletion. Each change is stored at once.
Page {
    id: page
    objectName: "playlistEditorPage"
    required property PlaylistEditorViewModel viewModel

    // Opens a visibility page of the playlist for a kind (0 live, 1 movies, 2 series).
    function openVisibility(categories: bool, kind: int) {
        const url = SettingsModels.pageFor(categories ? "/category_visibility" : "/content_visibility");
        page.StackView.view.push(url.toString(), { playlistId: page.viewModel.playlistId, kind: kind });
    }

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        Label {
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

    function edit(label: string, value: string, masked: bool, onText) {
        Dialogs.showInputDialog(label, value, masked, text => {
            if (text !== null)
                onText(text);
        });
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
                SettingsTile {
                    visible: page.viewModel.isXtream
                    firstRow: true
                    title: AppLocalizations.syncPlaylistWithCloud
                    Switch {
                        objectName: "cloudSwitch"
                        checked: page.viewModel.cloudSync
                        onToggled: {
                            page.viewModel.setCloudSync(checked);
                            checked = Qt.binding(() => page.viewModel.cloudSync);
                        }
                    }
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
                    SettingsValue { objectName: "nameValue"; text: page.viewModel.name }
                }
                SettingsTile {
                    objectName: "hostRow"
                    title: AppLocalizations.host
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.host, false, text => page.viewModel.setHost(text))
                    SettingsValue { objectName: "hostValue"; text: page.viewModel.host }
                }
                SettingsTile {
                    objectName: "portRow"
                    title: AppLocalizations.port
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.port, false, text => page.viewModel.setPort(text))
                    SettingsValue { objectName: "portValue"; text: page.viewModel.port }
                }
                SettingsTile {
                    objectName: "usernameRow"
                    title: AppLocalizations.username
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.username, false, text => page.viewModel.setUsername(text))
                    SettingsValue { objectName: "usernameValue"; text: page.viewModel.username }
                }
                SettingsTile {
                    objectName: "passwordRow"
                    title: AppLocalizations.password
                    tappable: true
                    onTapped: page.edit(title, page.viewModel.password, true, text => page.viewModel.setPassword(text))
                    SettingsValue { text: "\u2022".repeat(page.viewModel.password.length) }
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
                        onTapped: Dialogs.showConfirmDialog(AppLocalizations.removeSource, AppLocalizations.pleaseConfirmYourChoice,
                                                            yes => {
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
                        const indexes = names.map((name, i) => i);
                        Dialogs.showValuePicker(AppLocalizations.epg, indexes, i => names[i] || "", null, i => {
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
                    title: page.viewModel.refreshing ? AppLocalizations.refreshingPlaylist : AppLocalizations.refreshNow
                    tappable: true
                    onTapped: page.viewModel.refreshNow()
                    Behavior on title {
                        SequentialAnimation {
                            NumberAnimation { target: refreshRow.titleLabel; property: "opacity"; to: 0; duration: 250 }
                            PropertyAction {}
                            NumberAnimation { target: refreshRow.titleLabel; property: "opacity"; to: 1; duration: 250 }
                        }
                    }
                    BusyIndicator {
                        visible: page.viewModel.refreshing
                        running: visible
                        width: 24
                        height: 24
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
                    SettingsValue { objectName: "playlistIntervalValue"; text: AppLocalizations.daysLabel(page.viewModel.intervalDays) }
                }
                SettingsTile {
                    title: AppLocalizations.liveTvChannels
                    Switch { objectName: "liveSwitch"; checked: page.viewModel.live; onToggled: { page.viewModel.setLive(checked); checked = Qt.binding(() => page.viewModel.live); } }
                }
                SettingsTile {
                    title: AppLocalizations.movies
                    Switch { objectName: "moviesSwitch"; checked: page.viewModel.movies; onToggled: { page.viewModel.setMovies(checked); checked = Qt.binding(() => page.viewModel.movies); } }
                }
                SettingsTile {
                    title: AppLocalizations.tvShows
                    Switch { objectName: "seriesSwitch"; checked: page.viewModel.series; onToggled: { page.viewModel.setSeries(checked); checked = Qt.binding(() => page.viewModel.series); } }
                }
            }

            Repeater {
                model: [true, false]
                SettingsSection {
                    id: kinds
                    required property bool modelData
                    heading: modelData ? AppLocalizations.categories : AppLocalizations.hiddenElements
                    Repeater {
                        model: [AppLocalizations.liveTv, AppLocalizations.movies, AppLocalizations.tvShows]
                        SettingsTile {
                            required property string modelData
                            required property int index
                            objectName: (kinds.modelData ? "categoriesRow" : "hiddenRow") + index
                            firstRow: index === 0
                            title: modelData
                            tappable: true
                            onTapped: page.openVisibility(kinds.modelData, index)
                        }
                    }
                }
            }

            Button {
                objectName: "deletePlaylistButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppLocalizations.deletePlaylist
                flat: true
                font.capitalization: Font.MixedCase
                palette.buttonText: Theme.destructive
                onClicked: Dialogs.showConfirmDialog(AppLocalizations.confirmation, AppLocalizations.actionCannotBeReverted, yes => {
                    if (yes)
                        page.viewModel.deletePlaylist();
                })
            }
        }
    }
}
