import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.App.L10n
import Vireo.App.Home

// The side panel's root menu: adding and choosing playlists, and the settings entries whose pages
// exist, each pushed onto the panel's navigator.
Page {
    id: root
    objectName: "settingsRootPage"
    background: Rectangle {
        color: Theme.surface
    }
    header: ToolBar {
        implicitHeight: 64
        background: Rectangle {
            color: Theme.surface
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: AppLocalizations.settings
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
    }

    readonly property var entries: [
        { path: "/my_account", label: AppLocalizations.myAccount },
        { path: "/history", label: AppLocalizations.history },
        { path: "/player_settings", label: AppLocalizations.playerSettings },
        { path: "/add_epg_source", label: AppLocalizations.addSource },
        { path: "/app_info", label: AppLocalizations.appInfo },
        { path: "/credits", label: AppLocalizations.credits }
    ]

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 0
        ItemDelegate {
            objectName: "settingsAddPlaylist"
            Layout.fillWidth: true
            text: AppLocalizations.addPlaylist
            font.capitalization: Font.MixedCase
            onClicked: SettingPages.showAddPlaylistWizard()
        }
        ItemDelegate {
            objectName: "settingsSelectPlaylist"
            Layout.fillWidth: true
            text: AppLocalizations.selectPlaylist
            font.capitalization: Font.MixedCase
            onClicked: SettingPages.openPlaylistPicker()
        }
        Repeater {
            model: root.entries
            delegate: ItemDelegate {
                required property var modelData
                objectName: "settingsEntry_" + modelData.path.substring(1)
                // Listed only once its route has a page.
                visible: SettingPages.hasPage(modelData.path)
                Layout.fillWidth: true
                text: modelData.label
                font.capitalization: Font.MixedCase
                onClicked: root.StackView.view.openPath(modelData.path) // qmllint disable unqualified
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
