import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Home

// "Refreshing playlist..." while the current playlist is being imported; fades in and out
// over 500 ms.
Rectangle {
    id: banner
    objectName: "refreshBanner"
    required property RefreshBannerModel viewModel
    readonly property bool refreshing: viewModel.refreshing

    width: content.implicitWidth + 48
    height: 56
    radius: 28
    color: Theme.veil
    opacity: refreshing ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation {
            duration: 500
        }
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 32
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: AppLocalizations.refreshingPlaylist
        }
        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            running: banner.refreshing
        }
    }
}
