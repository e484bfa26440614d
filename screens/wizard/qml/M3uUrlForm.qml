import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n
import Vireo.Screens.Wizard

// The M3U address form: the address must be an Xtream one (username and password parameters).
WizardPage {
    id: form
    required property AddPlaylistModel model
    objectName: "m3uUrlForm"
    title: AppLocalizations.m3uPlaylist
    actionText: AppLocalizations.nextLabel
    busy: model.checking
    busyText: AppLocalizations.loading

    onActionTriggered: model.checkM3u(nameField.text, addressField.text)

    Connections {
        target: form.model
        enabled: form.StackView.status === StackView.Active
        function onAccepted() {
            form.StackView.view.push(loadPage, { model: form.model });
        }
    }
    WizardFailures {
        target: form.model
        shown: form.StackView.status === StackView.Active
    }

    ColumnLayout {
        width: Math.min(400, parent.width - 48)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 24
        spacing: 12
        LabeledTextField {
            id: nameField
            objectName: "playlistName"
            Layout.fillWidth: true
            label: AppLocalizations.playlistName
        }
        LabeledTextField {
            id: addressField
            objectName: "serverUrl"
            Layout.fillWidth: true
            label: AppLocalizations.serverUrl
        }
        Label {
            Layout.fillWidth: true
            text: AppLocalizations.m3uUrlRule
            wrapMode: Text.Wrap
            font.pixelSize: 12
        }
    }

    Component {
        id: loadPage
        PlaylistLoadPage {}
    }
}
