import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.Dialogs
import Vireo.App.Updater
import Vireo.Ui.L10n
import Vireo.Ui

// A home page for the root view's tests: a top bar with the update hook, a nested navigator and
// buttons that open the dialogs.
Page {
    id: home
    objectName: "testHome"
    property var cardResult: "none"
    property var platformResult: "none"

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            Label {
                text: "Vireo"
                font.pixelSize: 20
                Layout.leftMargin: 16
            }
            Item {
                Layout.fillWidth: true
            }
            UpdateWidget {
                Layout.rightMargin: 12
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Label {
            objectName: "homeTitle"
            text: AppLocalizations.home
            font.pixelSize: 32
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "settingsText"
            text: AppLocalizations.settings
            Layout.alignment: Qt.AlignHCenter
        }
        Rectangle {
            color: Theme.surface
            radius: 8
            Layout.preferredWidth: 480
            Layout.preferredHeight: 200
            StackView {
                id: inner
                objectName: "innerNavigator"
                anchors.fill: parent
                anchors.margins: 12
                initialItem: Item {
                    Label {
                        objectName: "deepContext"
                        text: "A page inside a nested navigator"
                    }
                }
            }
        }
    }

    Component {
        id: pushedPage
        Label {
            objectName: "pushedPage"
            text: "Pushed"
        }
    }

    Component {
        id: cardContent
        Rectangle {
            objectName: "cardContent"
            property string label: "Card content"
            color: Theme.outline
            signal done(var result)
            Label {
                objectName: "cardLabel"
                anchors.centerIn: parent
                text: parent.label
            }
        }
    }

    Component {
        id: platformContent
        Label {
            objectName: "platformContent"
            text: "Platform dialog content"
            signal done(var result)
        }
    }

    function openPlatform() {
        DialogHost.showPlatformDialog(platformContent, "Pick", result => home.platformResult = result);
    }

    function pushFrom(context) {
        return Pages.pushPage(context, pushedPage);
    }

    function openCard(properties) {
        DialogHost.showCardDialog(cardContent, result => home.cardResult = result, properties || {});
    }
}
