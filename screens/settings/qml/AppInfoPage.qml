import QtQuick
import QtQuick.Controls
import Vireo.Ui.L10n
import Vireo.Screens.Settings
import Vireo.Ui

// The application's logo, version and platform, centred on a page without a title bar.
Page {
    id: page
    objectName: "appInfoPage"
    required property AppInfoViewModel viewModel

    background: Rectangle {
        color: Theme.background
    }

    Column {
        objectName: "appInfoContent"
        anchors.centerIn: parent
        visible: page.viewModel.ready
        spacing: 0

        AppLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 56
        }
        Item {
            width: 1
            height: 24
        }
        Label {
            objectName: "appInfoVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppLocalizations.appVersionLabel(page.viewModel.version)
        }
        Item {
            width: 1
            height: 12
        }
        Label {
            objectName: "appInfoPlatform"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppLocalizations.platformLabel(page.viewModel.platform)
        }
    }
}
