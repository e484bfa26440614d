import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vireo.Ui
import Vireo.App.L10n
import Vireo.Screens.Account

// The account page: the signed-in account, sign-out, deletion, the cloud switch and the
// devices; signed out, the product name and a button that opens the sign-in screen.
Page {
    id: page
    objectName: "myAccountPage"
    required property AccountViewModel viewModel

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: AppLocalizations.myAccount
            font.pixelSize: 20
            color: Theme.onSurface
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
            Row {
                Layout.alignment: Qt.AlignHCenter
                Label { text: "Vi"; font.pixelSize: 56; font.weight: Font.Black; color: Theme.onSurface }
                Label { text: "reo"; font.pixelSize: 56; font.weight: Font.Black; color: Theme.accent }
            }
            Button {
                objectName: "signInButton"
                Layout.alignment: Qt.AlignHCenter
                highlighted: true
                font.capitalization: Font.MixedCase
                text: AppLocalizations.signIn
                onClicked: page.viewModel.openSignIn()
            }
        }

        ScrollView {
            objectName: "signedInView"
            visible: page.viewModel.signedIn
            anchors.fill: parent
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: 16

                Section {
                    title: AppLocalizations.myAccount
                    Row_ {
                        objectName: "emailRow"
                        iconSource: "../icons/mail.svg"
                        label: AppLocalizations.email + ": " + page.viewModel.email
                    }
                    Row_ {
                        objectName: "signOutRow"
                        iconSource: "../icons/logout.svg"
                        label: AppLocalizations.signOut
                        onTapped: page.viewModel.signOut()
                    }
                    Label {
                        objectName: "userIdRow"
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        text: "ID: " + page.viewModel.userId
                        color: Theme.onSurface
                        font.pixelSize: 16
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 12
                        elide: Text.ElideRight
                        MouseArea { anchors.fill: parent; onClicked: page.viewModel.copyUserId() }
                    }
                    Row_ {
                        objectName: "deleteRow"
                        iconSource: "../icons/delete.svg"
                        label: AppLocalizations.deleteMyAccount
                        ink: Theme.destructive
                        bold: true
                        onTapped: page.viewModel.askDeleteAccount()
                    }
                }

                Section {
                    title: AppLocalizations.saveYourHistory
                    RowLayout {
                        Layout.fillWidth: true
                        Row_ { iconSource: "../icons/cloud.svg"; label: "Vireo cloud"; Layout.fillWidth: true }
                        Switch {
                            objectName: "cloudSwitch"
                            checked: page.viewModel.cloudSync
                            onToggled: {
                                const wanted = checked
                                checked = Qt.binding(function () { return page.viewModel.cloudSync })
                                page.viewModel.toggleCloudSync(wanted)
                            }
                        }
                    }
                }

                Section {
                    objectName: "devicesSection"
                    visible: page.viewModel.devices.length > 0
                    title: AppLocalizations.myDevices
                    Repeater {
                        model: page.viewModel.devices
                        Row_ {
                            required property var modelData
                            iconSource: modelData.icon === 0xE4A3 ? "../icons/phone.svg" : (modelData.icon === 0xE687 ? "../icons/tv.svg" : "../icons/computer.svg")
                            label: modelData.name
                        }
                    }
                }
            }
        }
    }

    Label {
        id: copied
        objectName: "copiedMessage"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: "ID copied"
        color: Theme.onSurface
        padding: 12
        background: Rectangle { color: Theme.surface; radius: 8 }
        visible: false
        Timer { id: hide; interval: 2000; onTriggered: copied.visible = false }
    }
    Connections {
        target: page.viewModel
        function onUserIdCopied() { copied.visible = true; hide.restart() }
    }

    Item {
        anchors.fill: parent
        opacity: page.viewModel.busy ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        FastBlur { anchors.fill: parent; source: body; radius: 40 }
        MouseArea { anchors.fill: parent }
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
                Label { text: AppLocalizations.loading; color: Theme.onSurface; Layout.alignment: Qt.AlignHCenter }
                ProgressBar { indeterminate: true; Layout.alignment: Qt.AlignHCenter }
            }
        }
    }

    component Section: ColumnLayout {
        property string title
        Layout.fillWidth: true
        spacing: 8
        Label { text: parent.title; color: Theme.onSurface; font.pixelSize: 14; font.bold: true; opacity: 0.7 }
    }
    component Row_: ItemDelegate {
        id: row
        property string iconSource
        property string label
        property color ink: Theme.onSurface
        property bool bold: false
        signal tapped()
        Layout.fillWidth: true
        onClicked: row.tapped()
        contentItem: RowLayout {
            spacing: 12
            Image {
                source: Qt.resolvedUrl(row.iconSource)
                sourceSize: Qt.size(20, 20)
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Label { text: row.label; color: row.ink; font.bold: row.bold; Layout.fillWidth: true; elide: Text.ElideRight }
        }
    }
}
