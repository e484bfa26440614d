import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vireo.Ui.Dialogs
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
        // Each page goes on the navigator wrapped (wrapAppPage): under a context-menu overlay of its own.
        initialItem: AppPage {
            page: AppNavigator.initialPage()
        }
        Component.onCompleted: AppNavigator.attach(navigator)
    }

    Component {
        id: wrappedPage
        AppPage {}
    }

    Connections {
        target: AppNavigator
        function onPushRequested(page) {
            navigator.push(wrappedPage, { page: page });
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
        navigator: navigator
    }

    ContextMenu {
        anchors.fill: parent
    }
}
