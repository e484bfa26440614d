import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Cloud.SignIn

// The sign-in screen: Apple, Google, or e-mail and password. After a successful sign-in it
// closes itself: popped from its navigator, or, on a card, with `done`. A build without cloud
// settings says so and offers nothing to press.
Page {
    id: page
    objectName: "signInScreen"
    required property SignInViewModel viewModel
    signal done(var result)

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
            text: AppLocalizations.signIn
            font.pixelSize: 18
        }
    }

    Component.onDestruction: page.viewModel.close()

    Connections {
        target: page.viewModel
        function onCloseRequested() {
            if (page.StackView.view)
                page.StackView.view.pop();
            else
                page.done(true);
        }
    }

    Item {
        id: body
        anchors.fill: parent

        ScrollView {
            id: scroll
            objectName: "signInScroll"
            anchors.fill: parent
            anchors.margins: 12
            contentWidth: availableWidth

            Item {
                width: scroll.availableWidth
                implicitHeight: column.implicitHeight

                // A tap beside the fields takes the keyboard focus away.
                MouseArea {
                    anchors.fill: parent
                    onClicked: body.forceActiveFocus()
                }

                ColumnLayout {
                    id: column
                    width: Math.min(parent.width, 600)
                    x: (parent.width - width) / 2
                    spacing: 0

                    AppLogo {
                        objectName: "appLogo"
                        Layout.alignment: Qt.AlignHCenter
                        size: 24
                    }
                    Label {
                        objectName: "invitation"
                        Layout.topMargin: 12
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: page.viewModel.configured ? AppLocalizations.signInToGetTheBest
                                                        : AppLocalizations.cloudNotConfigured
                    }
                    Item {
                        Layout.preferredHeight: 80
                    }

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
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.outline
                        }
                        Label {
                            text: AppLocalizations.orSeparator
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: Theme.outline
                        }
                    }

                    ColumnLayout {
                        Layout.topMargin: 24 + 12
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.bottomMargin: 12
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            text: AppLocalizations.email
                        }
                        IconField {
                            id: emailField
                            objectName: "emailField"
                            Layout.fillWidth: true
                            icon: Qt.resolvedUrl("../icons/mail.svg")
                            placeholder: AppLocalizations.email
                            hints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        }
                        Label {
                            Layout.topMargin: 12
                            text: AppLocalizations.password
                        }
                        IconField {
                            id: passwordField
                            objectName: "passwordField"
                            Layout.fillWidth: true
                            icon: Qt.resolvedUrl("../icons/lock.svg")
                            placeholder: AppLocalizations.password
                            echo: TextInput.Password
                        }
                        RowLayout {
                            Layout.topMargin: 8
                            Layout.fillWidth: true
                            LinkText {
                                objectName: "registerLink"
                                viewModel: page.viewModel
                                text: AppLocalizations.register
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            LinkText {
                                objectName: "forgottenPasswordLink"
                                viewModel: page.viewModel
                                text: AppLocalizations.forgottenPassword
                            }
                        }
                        FilledButton {
                            objectName: "submitButton"
                            enabled: page.viewModel.configured
                            Layout.topMargin: 24
                            Layout.fillWidth: true
                            text: AppLocalizations.submit
                            onClicked: page.viewModel.signInWithEmail(emailField.text, passwordField.text)
                        }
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
        Behavior on opacity {
            NumberAnimation {
                duration: 200
            }
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
        }
        // Presses wait until the sign-in has ended.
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
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: page.viewModel.busy
                    implicitWidth: 32
                    implicitHeight: 32
                }
            }
        }
    }

    // "Register" and "Forgotten password": the companion site in the browser.
    component LinkText: Label {
        id: link
        required property SignInViewModel viewModel
        font.pixelSize: 13
        font.underline: true
        enabled: viewModel.canOpenCompanionSite
        opacity: enabled ? 1 : 0.5
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: link.viewModel.openCompanionSite()
        }
    }
}
