import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Account
import Vireo.Screens.Settings

// The account page: the signed-in account, sign-out, deletion, the cloud switch and the
// devices; signed out, the product name and a button that opens the sign-in screen.
Page {
    id: page
    objectName: "myAccountPage"
    required property AccountViewModel viewModel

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
            text: AppLocalizations.myAccount
            font.pixelSize: 18
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 12

        ColumnLayout {
            objectName: "signedOutView"
            visible: !page.viewModel.signedIn
            anchors.centerIn: parent
            width: Math.min(parent.width, 800)
            spacing: 24
            AppLogo {
                Layout.alignment: Qt.AlignHCenter
                size: 56
            }
            FilledButton {
                objectName: "signInButton"
                Layout.alignment: Qt.AlignHCenter
                text: AppLocalizations.signIn
                onClicked: page.viewModel.openSignIn()
            }
        }

        Flickable {
            id: flick
            objectName: "signedInView"
            visible: page.viewModel.signedIn
            anchors.fill: parent
            contentHeight: column.height
            clip: true

            Column {
                id: column
                width: flick.width
                topPadding: 6

                SettingsSection {
                    heading: AppLocalizations.myAccount
                    SettingsTile {
                        objectName: "emailRow"
                        firstRow: true
                        icon: Qt.resolvedUrl("../icons/mail.svg")
                        title: AppLocalizations.email + ": " + page.viewModel.email
                    }
                    SettingsTile {
                        objectName: "signOutRow"
                        icon: Qt.resolvedUrl("../icons/logout.svg")
                        title: AppLocalizations.signOut
                        tappable: true
                        onTapped: page.viewModel.signOut()
                    }
                    SettingsTile {
                        objectName: "userIdRow"
                        title: "ID: " + page.viewModel.userId
                        tappable: true
                        titleLabel.fontSizeMode: Text.HorizontalFit
                        titleLabel.minimumPixelSize: 12
                        onTapped: page.viewModel.copyUserId()
                    }
                    SettingsTile {
                        objectName: "deleteRow"
                        icon: Qt.resolvedUrl("../icons/delete.svg")
                        title: AppLocalizations.deleteMyAccount
                        titleLabel.color: Theme.destructive
                        titleLabel.font.bold: true
                        tappable: true
                        onTapped: page.viewModel.askDeleteAccount()
                    }
                }

                SettingsSection {
                    heading: AppLocalizations.cloudHeading
                    SettingsTile {
                        firstRow: true
                        icon: Qt.resolvedUrl("../icons/cloud.svg")
                        title: "Vireo cloud"
                        Switch {
                            id: cloudSwitch
                            objectName: "cloudSwitch"
                            focusPolicy: Qt.NoFocus
                            checked: page.viewModel.cloudSync
                            // The switch shows the flag the page read last: a change asks for
                            // the new state, which the page reads back once it is set.
                            onToggled: {
                                const wanted = checked;
                                checked = Qt.binding(() => page.viewModel.cloudSync);
                                page.viewModel.toggleCloudSync(wanted);
                            }
                        }
                    }
                }

                SettingsSection {
                    objectName: "devicesSection"
                    visible: devices.count > 0
                    heading: AppLocalizations.myDevices
                    Repeater {
                        id: devices
                        model: page.viewModel.devices
                        SettingsTile {
                            required property string deviceName
                            required property int iconCode
                            required property int index
                            objectName: "deviceRow" + index
                            firstRow: index === 0
                            icon: iconCode === 0xE4A3 ? Qt.resolvedUrl("../icons/phone.svg")
                                : iconCode === 0xE687 ? Qt.resolvedUrl("../icons/tv.svg")
                                : Qt.resolvedUrl("../icons/computer.svg")
                            title: deviceName
                        }
                    }
                }
            }
        }
    }

    // The short confirmation at the bottom once the id is on the clipboard (the page reaches the
    // window's bottom edge in the side panel).
    Rectangle {
        id: copied
        objectName: "copiedMessage"
        z: 1
        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: copiedText.implicitWidth + 24
        height: copiedText.implicitHeight + 24
        radius: 8
        color: Theme.surface
        border.color: Theme.outline
        Label {
            id: copiedText
            anchors.centerIn: parent
            text: AppLocalizations.userIdCopied
        }
        Timer {
            id: hideCopied
            interval: 2000
            onTriggered: copied.visible = false
        }
    }
    Connections {
        target: page.viewModel
        function onUserIdCopied() {
            copied.visible = true;
            hideCopied.restart();
        }
    }

    // While busy: a card over the blurred page.
    Item {
        anchors.fill: parent
        opacity: page.viewModel.busy ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
        }
        MouseArea {
            anchors.fill: parent
        }
        Rectangle {
            objectName: "busyCard"
            anchors.centerIn: parent
            width: busyColumn.implicitWidth + 48
            height: busyColumn.implicitHeight + 48
            radius: 12
            color: Theme.surface
            ColumnLayout {
                id: busyColumn
                anchors.centerIn: parent
                spacing: 12
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: AppLocalizations.loading
                }
                ProgressBar {
                    Layout.alignment: Qt.AlignHCenter
                    indeterminate: true
                }
            }
        }
    }
}
