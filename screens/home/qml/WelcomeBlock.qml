import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n

// Shown while no playlist exists: leads to the add-playlist wizard and, while nobody is signed
// in, to sign-in.
ColumnLayout {
    id: block
    signal addPlaylistRequested
    signal signInRequested
    property bool signedIn: false

    spacing: 0

    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: AppLocalizations.welcome
        font.pixelSize: 32
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        Layout.topMargin: 24
        horizontalAlignment: Text.AlignHCenter
        text: AppLocalizations.addPlaylistFirst
        wrapMode: Text.Wrap
        color: Theme.mutedText
    }
    Button {
        objectName: "welcomeAddPlaylist"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        icon.source: "icons/add.svg"
        text: AppLocalizations.addPlaylist
        font.capitalization: Font.MixedCase
        highlighted: true
        Material.accent: Theme.accent
        onClicked: block.addPlaylistRequested()
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: !block.signedIn
        spacing: 16
        Layout.topMargin: 16
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: Theme.outline
            }
            Label {
                text: AppLocalizations.orSeparator
                color: Theme.mutedText
            }
            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: Theme.outline
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: AppLocalizations.saveYourHistory
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "welcomeSignIn"
            Layout.alignment: Qt.AlignHCenter
            text: AppLocalizations.signIn
            font.capitalization: Font.MixedCase
            onClicked: block.signInRequested()
        }
    }
}
