pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.Dialogs
import Vireo.Ui.L10n
import Vireo.Screens.Settings
import Vireo.Ui

// The player settings of the side panel: the seek steps, deinterlacing and the subtitles' size
// and colours. Every row shows the preference the player reads and every control changes it.
Page {
    id: page
    objectName: "playerSettingsPage"
    required property PlayerSettingsViewModel viewModel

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
            anchors.centerIn: parent
            text: AppLocalizations.playerSettings
            font.pixelSize: 18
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
                heading: AppLocalizations.playerSettings

                SettingsTile {
                    objectName: "fastForwardRow"
                    firstRow: true
                    title: AppLocalizations.fastForwardDuration
                    tappable: true
                    onTapped: seekMenu.openFor(this, true)
                    SettingsValue {
                        objectName: "fastForwardValue"
                        text: AppLocalizations.secondsLabel(page.viewModel.fastForwardSeconds)
                    }
                }
                SettingsTile {
                    objectName: "fastRewindRow"
                    title: AppLocalizations.fastRewindDuration
                    tappable: true
                    onTapped: seekMenu.openFor(this, false)
                    SettingsValue {
                        objectName: "fastRewindValue"
                        text: AppLocalizations.secondsLabel(page.viewModel.fastRewindSeconds)
                    }
                }
                SettingsTile {
                    title: AppLocalizations.deinterlace
                    Switch {
                        objectName: "deinterlaceSwitch"
                        checked: page.viewModel.deinterlace
                        onToggled: page.viewModel.setDeinterlace(checked)
                    }
                }
                SettingsTile {
                    title: "Subtitles size"
                    RoundButton {
                        objectName: "subtitlesDecrease"
                        text: "\u2212"
                        flat: true
                        onClicked: page.viewModel.decreaseSubtitles()
                    }
                    Label {
                        objectName: "subtitlesPercent"
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 8
                        rightPadding: 8
                        text: page.viewModel.subtitlesPercent + "%"
                    }
                    RoundButton {
                        objectName: "subtitlesIncrease"
                        text: "+"
                        flat: true
                        onClicked: page.viewModel.increaseSubtitles()
                    }
                }
                SettingsTile {
                    objectName: "subtitlesBackgroundRow"
                    title: "Subtitles background color"
                    tappable: true
                    onTapped: page.chooseColor(title, page.viewModel.subtitlesBackgroundColor, true)
                    Rectangle {
                        objectName: "subtitlesBackgroundSquare"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        color: page.viewModel.subtitlesBackgroundColor
                        border.width: 1
                        border.color: Theme.outline
                    }
                }
                SettingsTile {
                    objectName: "subtitlesColorRow"
                    title: "Subtitles text color"
                    tappable: true
                    onTapped: page.chooseColor(title, page.viewModel.subtitlesColor, false)
                    Rectangle {
                        objectName: "subtitlesColorSquare"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        color: page.viewModel.subtitlesColor
                        border.width: 1
                        border.color: Theme.outline
                    }
                }
            }
        }
    }

    Menu {
        id: seekMenu
        objectName: "seekMenu"
        property bool forward: true
        background: Rectangle {
            implicitWidth: 200
            color: Theme.surface
            border.color: Theme.outline
            radius: 8
        }
        function openFor(row: Item, isForward: bool) {
            forward = isForward;
            popup(row, row.width - width, row.height);
        }
        Repeater {
            model: page.viewModel.seekChoices
            MenuItem {
                required property int modelData
                objectName: "seekChoice" + modelData
                text: modelData + " seconds"

                onTriggered: seekMenu.forward ? page.viewModel.setFastForwardSeconds(modelData)
                                              : page.viewModel.setFastRewindSeconds(modelData)
            }
        }
    }

    // The row's title and colour, for the dialog being opened.
    property string pendingTitle
    property color pendingColor

    Component {
        id: colorDialog
        Rectangle {
            id: dialogPage
            objectName: "colorDialog"
            signal done(var result)
            color: Theme.surface
            RowLayout {
                id: titleBar
                width: parent.width
                height: 48
                Label {
                    text: page.pendingTitle
                    font.pixelSize: 16
                    Layout.leftMargin: 16
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "colorConfirm"
                    text: "\u2713"
                    font.pixelSize: 20
                    focusPolicy: Qt.NoFocus
                    onClicked: dialogPage.done(picker.color)
                }
            }
            ColorPicker {
                id: picker
                objectName: "colorPicker"
                x: 24
                y: titleBar.height + 24
                initialColor: page.pendingColor
            }
        }
    }

    // Confirming hands the colour held by the picker to the row's setter; any other close
    // changes nothing.
    function chooseColor(title: string, current: color, background: bool) {
        pendingTitle = title;
        pendingColor = current;
        DialogHost.showCardDialog(colorDialog, result => {
            if (result === null || result === undefined)
                return;
            if (background)
                page.viewModel.setSubtitlesBackgroundColor(result);
            else
                page.viewModel.setSubtitlesColor(result);
        });
    }
}
