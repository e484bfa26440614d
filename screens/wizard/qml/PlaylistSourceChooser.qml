import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Wizard

// The wizard's first page: what kind of account to add.
WizardPage {
    id: chooser
    required property AddPlaylistModel model
    objectName: "playlistSourceChooser"
    title: AppLocalizations.addPlaylist
    closable: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16
        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: AppLocalizations.legalNotice
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Repeater {
            model: [
                { name: "chooseOneStream", label: AppLocalizations.oneStreamCredentials, kind: AddPlaylistModel.OneStream },
                { name: "chooseXtream", label: AppLocalizations.xcCredentials, kind: AddPlaylistModel.Xtream },
                { name: "chooseM3u", label: AppLocalizations.m3uPlaylist, kind: -1 }
            ]
            delegate: Button {
                required property var modelData
                objectName: modelData.name
                Layout.fillWidth: true
                Layout.maximumWidth: 400
                Layout.alignment: Qt.AlignHCenter
                highlighted: true
                Material.accent: Theme.accent
                text: modelData.label
                font.capitalization: Font.MixedCase
                onClicked: {
                    if (modelData.kind < 0)
                        chooser.StackView.view.push(m3uForm, { model: chooser.model });
                    else
                        chooser.StackView.view.push(credentialsForm, { kind: modelData.kind, model: chooser.model });
                }
            }
        }
    }

    Component {
        id: credentialsForm
        ProviderCredentialsForm {}
    }
    Component {
        id: m3uForm
        M3uUrlForm {}
    }
}
