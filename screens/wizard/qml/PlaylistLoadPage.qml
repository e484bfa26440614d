import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Ui.Dialogs
import Vireo.Screens.Wizard

// The last page: which kinds of content to import, then "Submit" creates the playlist (once:
// the page is busy while it is created).
WizardPage {
    id: page
    required property AddPlaylistModel model
    objectName: "playlistLoadPage"
    title: AppLocalizations.playlistLoad
    actionText: AppLocalizations.submit
    busy: model.busy
    busyText: AppLocalizations.loading

    onActionTriggered: model.submit()

    WizardFailures {
        target: page.model
        shown: page.StackView.status === StackView.Active
    }
    Connections {
        target: page.model
        function onCloudQuestionRequested() {
            DialogHost.showPlatformDialog(cloudQuestion, "Dialog", result => page.model.answerCloudQuestion(result === true));
        }
    }

    Component {
        id: cloudQuestion
        ColumnLayout {
            id: question
            signal done(var result)
            spacing: 16
            Label {
                text: "Vireo cloud"
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Label {
                text: AppLocalizations.saveToCloudQuestion
                wrapMode: Text.Wrap
                Layout.maximumWidth: 420
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                Button {
                    objectName: "cloudMaybeLater"
                    flat: true
                    text: AppLocalizations.maybeLater
                    font.capitalization: Font.MixedCase
                    onClicked: question.done(false)
                }
                Button {
                    objectName: "cloudYes"
                    text: AppLocalizations.yes
                    font.capitalization: Font.MixedCase
                    onClicked: question.done(true)
                }
            }
        }
    }

    ColumnLayout {
        width: Math.min(480, parent.width - 48)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 24
        spacing: 12
        // The "on" switches in the accent colour: the application's own accent is its text colour.
        Material.accent: Theme.accent
        Label {
            Layout.fillWidth: true
            text: AppLocalizations.playlistReadyToLoad
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Switch {
            objectName: "loadLive"
            text: AppLocalizations.liveTvChannels
            checked: page.model.live
            onToggled: page.model.live = checked
        }
        Switch {
            objectName: "loadMovies"
            text: AppLocalizations.movies
            checked: page.model.movies
            onToggled: page.model.movies = checked
        }
        Switch {
            objectName: "loadSeries"
            text: AppLocalizations.tvShows
            checked: page.model.series
            onToggled: page.model.series = checked
        }
    }
}
