import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vireo.Ui
import Vireo.App.L10n
import Vireo.Cloud.Signin

// The sign-in screen: Apple, Google, or e-mail and password. The wiring closes it when the view
// model asks to, and shows the failure dialog with a failed sign-in's message. A build without
// cloud settings says so and offers nothing to press.
Page {
    id: page
    objectName: "signInScreen"
    required property SignInViewModel viewModel

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: AppLocalizations.signIn
            font.pixelSize: 20
            color: Theme.onSurface
        }
    }

    Component.onDestruction: page.viewModel.close()

    Item {
        id: body
        anchors.fill: parent

        // A tap outside the fields takes the keyboard focus away.
        MouseArea {
            anchors.fill: parent
            onClicked: body.forceActiveFocus()
        }

        ScrollView {
            anchors.fill: parent
            anchors.margins: 12
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(parent.width, 600)
                x: (parent.width - width) / 2
                spacing: 0

                Label {
                    objectName: "appLogo"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Vireo"
                    font.pixelSize: 24
                    font.weight: Font.Black
                    color: Theme.onSurface
                }
                Label {
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: page.viewModel.configured ? AppLocalizations.signInToGetTheBest
                                                    : "Cloud sign-in is not configured in this build"
                    objectName: "invitation"
                    color: Theme.onSurface
                }
                Item { Layout.preferredHeight: 80 }

                ProviderButton {
                    objectName: "appleButton"
                    enabled: page.viewModel.configured
                    Layout.fillWidth: true
                    fill: Theme.appleButton
                    ink: Theme.onAppleButton
                    iconSource: Qt.resolvedUrl("../icons/apple.svg")
                    label: AppLocalizations.signInWithApple
                    onClicked: page.viewModel.signInWithApple()
                }
                ProviderButton {
                    objectName: "googleButton"
                    enabled: page.viewModel.configured
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    fill: Theme.googleButton
                    ink: Theme.onGoogleButton
                    iconSource: Qt.resolvedUrl("../icons/icon_google.svg")
                    label: AppLocalizations.signInWithGoogle
                    onClicked: page.viewModel.signInWithGoogle()
                }

                RowLayout {
                    Layout.topMargin: 24
                    Layout.fillWidth: true
                    spacing: 24
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
                    Label { text: AppLocalizations.orSeparator; color: Theme.onSurface }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.outline }
                }

                ColumnLayout {
                    Layout.topMargin: 24
                    Layout.margins: 12
                    Layout.fillWidth: true
                    spacing: 0

                    Label { text: AppLocalizations.email; color: Theme.onSurface }
                    IconField {
                        id: emailField
                        objectName: "emailField"
                        Layout.fillWidth: true
                        icon: Qt.resolvedUrl("../icons/mail.svg")
                        placeholder: AppLocalizations.email
                        hints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    }
                    Label { Layout.topMargin: 12; text: AppLocalizations.password; color: Theme.onSurface }
                    IconField {
                        id: passwordField
                        objectName: "passwordField"
                        Layout.fillWidth: true
                        icon: Qt.resolvedUrl("../icons/lock.svg")
                        placeholder: AppLocalizations.password
                        echo: TextInput.Password
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            objectName: "registerLink"
                            text: AppLocalizations.register
                            font.pixelSize: 13
                            font.underline: true
                            color: Theme.onSurface
                            MouseArea { anchors.fill: parent; onClicked: page.viewModel.openCompanionSite() }
                        }
                        Item { Layout.fillWidth: true }
                        Label {
                            objectName: "forgottenPasswordLink"
                            text: AppLocalizations.forgottenPassword
                            font.pixelSize: 13
                            font.underline: true
                            color: Theme.onSurface
                            MouseArea { anchors.fill: parent; onClicked: page.viewModel.openCompanionSite() }
                        }
                    }
                    Button {
                        objectName: "submitButton"
                    enabled: page.viewModel.configured
                        Layout.topMargin: 24
                        Layout.fillWidth: true
                        highlighted: true
                        font.capitalization: Font.MixedCase
                        text: AppLocalizations.submit
                        onClicked: page.viewModel.signInWithEmail(emailField.text, passwordField.text)
                    }
                }
            }
        }
    }

    // While busy: a card over the blurred page.
    Item {
        anchors.fill: parent
        opacity: page.viewModel.busy ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        FastBlur {
            anchors.fill: parent
            source: body
            radius: 40
        }
        MouseArea { anchors.fill: parent } // the page's own handlers ignore presses while busy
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
                BusyIndicator { running: page.viewModel.busy; Layout.alignment: Qt.AlignHCenter; implicitWidth: 32; implicitHeight: 32 }
            }
        }
    }
}
