pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vireo.Ui.L10n
import Vireo.Screens.Dialogs
import Vireo.Screens.Settings
import Vireo.Ui

// One guide source: its fields and their edits, a download on demand with the time and outcome
// of the last one, and deletion. Shows a progress indicator while the source is not known.
Page {
    id: page
    objectName: "epgSourcePage"
    required property EpgSourceViewModel viewModel

    function pickDays(title: string, current: int, onChosen) {
        Dialogs.showValuePicker(title, page.viewModel.dayChoices, days => AppLocalizations.daysLabel(days), current,
                                days => {
            if (days !== null)
                onChosen(days);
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
            objectName: "epgSourceTitle"
            anchors.centerIn: parent
            text: page.viewModel.found ? page.viewModel.name : ""
            font.pixelSize: 18
        }
    }

    Connections {
        target: page.viewModel
        function onCloseRequested() {
            page.StackView.view.pop();
        }
    }

    BusyIndicator {
        objectName: "epgSourceLoading"
        anchors.centerIn: parent
        visible: !page.viewModel.found
        running: visible
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 6
        contentHeight: column.height
        clip: true
        visible: page.viewModel.found

        Column {
            id: column
            width: flick.width
            topPadding: 6

            SettingsSection {
                heading: AppLocalizations.editSource

                SettingsTile {
                    objectName: "sourceNameRow"
                    firstRow: true
                    title: AppLocalizations.nameLabel
                    tappable: true
                    onTapped: Dialogs.showInputDialog(AppLocalizations.nameLabel, page.viewModel.name, false, text => {
                        if (text !== null)
                            page.viewModel.setName(text);
                    })
                    SettingsValue {
                        objectName: "sourceNameValue"
                        text: page.viewModel.name
                    }
                }
                SettingsTile {
                    objectName: "sourceIntervalRow"
                    title: AppLocalizations.refreshInterval
                    tappable: true
                    onTapped: page.pickDays(AppLocalizations.refreshInterval, page.viewModel.refreshIntervalDays,
                                            days => page.viewModel.setRefreshIntervalDays(days))
                    SettingsValue {
                        objectName: "sourceIntervalValue"
                        text: AppLocalizations.daysLabel(page.viewModel.refreshIntervalDays)
                    }
                }
                SettingsTile {
                    objectName: "sourceHistoryRow"
                    title: AppLocalizations.history
                    tappable: true
                    onTapped: page.pickDays(AppLocalizations.history, page.viewModel.historyDays,
                                            days => page.viewModel.setHistoryDays(days))
                    SettingsValue {
                        objectName: "sourceHistoryValue"
                        text: AppLocalizations.daysLabel(page.viewModel.historyDays)
                    }
                }
                SettingsTile {
                    title: AppLocalizations.timeOffset
                    RoundButton {
                        objectName: "offsetDecrease"
                        text: "\u2212"
                        flat: true
                        onClicked: page.viewModel.decreaseOffset()
                    }
                    Label {
                        objectName: "offsetValue"
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 8
                        rightPadding: 8
                        text: page.viewModel.offsetText
                    }
                    RoundButton {
                        objectName: "offsetIncrease"
                        text: "+"
                        flat: true
                        onClicked: page.viewModel.increaseOffset()
                    }
                }
                SettingsTile {
                    objectName: "sourceUrlRow"
                    title: "Url: " + page.viewModel.shownUrl
                    titleLines: 2
                    titleOpacity: 0.75
                    tappable: true
                    onTapped: Dialogs.showInputDialog("Url", page.viewModel.url, false, text => {
                        if (text !== null && text.length > 0 && !page.viewModel.setUrl(text))
                            Dialogs.showFailureDialog(AppLocalizations.guideUrlRule);
                    })
                }
            }

            SettingsSection {
                heading: AppLocalizations.refresh

                SettingsTile {
                    id: refreshRow
                    objectName: "refreshNowRow"
                    firstRow: true
                    tappable: true
                    title: page.viewModel.refreshing ? AppLocalizations.loading : AppLocalizations.refreshNow
                    onTapped: page.viewModel.refreshNow()
                    // The title fades out and in again when it changes (500 ms in all).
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
                }
                footer: Column {
                    id: footerColumn
                    width: parent ? parent.width : 0
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    spacing: 4
                    // Long dates and reasons wrap within the panel.
                    Label {
                        objectName: "lastRefreshText"
                        width: footerColumn.width - 24
                        text: "Last refresh date: " + page.viewModel.lastRefreshText
                        wrapMode: Text.Wrap
                        opacity: 0.7
                    }
                    Label {
                        objectName: "refreshFailedText"
                        width: footerColumn.width - 24
                        visible: page.viewModel.failureReason.length > 0
                        text: "Refresh failed: " + page.viewModel.failureReason
                        wrapMode: Text.Wrap
                        color: Theme.destructive
                    }
                }
            }

            DeleteButton {
                objectName: "deleteSourceButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: AppLocalizations.deleteSource
                onClicked: Dialogs.showConfirmDialog(AppLocalizations.deleteSource,
                                                     AppLocalizations.actionCannotBeReverted, yes => {
                    if (yes)
                        page.viewModel.remove();
                })
            }
        }
    }
}
