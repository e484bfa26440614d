import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vireo.App.Dialogs
import Vireo.App.Root
import Vireo.Ui

// The application: one navigator starting on the home frame, in the dark theme, with the dialog
// layer and the pop-up menus of the application above it.
Item {
    id: app
    objectName: "mainApp"

    Material.theme: Material.Dark
    Material.background: Theme.background
    Material.foreground: Theme.onSurface
    Material.primary: Theme.surface
    Material.accent: Theme.onSurface

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        Behavior on color {
            ColorAnimation {
                duration: Theme.animationMs
                easing.type: Easing.Linear
            }
        }
    }

    StackView {
        id: navigator
        objectName: "appNavigator"
        anchors.fill: parent
        initialItem: AppNavigator.initialPage()
        Component.onCompleted: AppNavigator.attach(navigator)
    }

    Connections {
        target: AppNavigator
        function onPushRequested(page) {
            navigator.push(page);
        }
        function onPageRequested(page, viewModel) {
            navigator.push(page, {viewModel: viewModel});
        }
        function onPopRequested() {
            if (navigator.depth > 1)
                navigator.pop();
        }
    }

    DialogLayer {
        anchors.fill: parent
        blurSource: navigator
    }

    ContextMenu {
        anchors.fill: parent
    }
}
