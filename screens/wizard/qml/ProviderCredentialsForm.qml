import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n
import Vireo.Screens.Wizard

// The Xtream codes or 1-Stream account form; "Next" checks the account with the server.
WizardPage {
    id: form
    required property AddPlaylistModel model
    property int kind: AddPlaylistModel.Xtream
    readonly property var protocols: ["http", "https"]
    objectName: "providerCredentialsForm"
    title: AppLocalizations.addPlaylist
    actionText: AppLocalizations.nextLabel
    busy: model.checking
    busyText: AppLocalizations.loading

    onActionTriggered: model.checkCredentials(kind, nameField.text, hostField.text, portField.text,
                                              protocols[protocol.currentIndex], userField.text, passwordField.text)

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
            id: hostField
            objectName: "host"
            Layout.fillWidth: true
            label: AppLocalizations.host
        }
        RowLayout {
            spacing: 12
            LabeledTextField {
                id: portField
                objectName: "port"
                Layout.fillWidth: true
                label: AppLocalizations.port
                validator: RegularExpressionValidator {
                    regularExpression: /[0-9]*/
                }
            }
            ColumnLayout {
                spacing: 6
                Label {
                    text: "Protocol"
                    font.weight: Font.Bold
                }
                ComboBox {
                    id: protocol
                    objectName: "protocol"
                    model: form.protocols.map(p => p.toUpperCase())
                }
            }
        }
        RowLayout {
            spacing: 12
            LabeledTextField {
                id: userField
                objectName: "username"
                Layout.fillWidth: true
                label: AppLocalizations.username
            }
            LabeledTextField {
                id: passwordField
                objectName: "password"
                Layout.fillWidth: true
                label: AppLocalizations.password
                echoMode: TextInput.Password
            }
        }
    }

    Component {
        id: loadPage
        PlaylistLoadPage {}
    }
}
