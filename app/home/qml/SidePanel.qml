import QtQuick
import QtQuick.Controls
import Vireo.Ui

// The side panel: a third of the window wide, sliding in from the right in 300 ms over a 40 %
// black barrier, with a navigator of its own (SidePanelNavigator) that starts on the settings
// menu. Pages inside open routes on that navigator, or push pages of their own (Pages.pushPage).
// Escape goes back one page at a time, and on the settings menu closes the panel.
Drawer {
    id: panel
    objectName: "sidePanel"
    edge: Qt.RightEdge
    width: parent ? parent.width / 3 : 400
    height: parent ? parent.height : 0
    modal: true
    focus: true
    // Escape is the navigator's: back one page, not the whole panel at once.
    closePolicy: Popup.CloseOnPressOutside
    interactive: opened
    dim: true
    Overlay.modal: Rectangle {
        color: Theme.sideSheetBarrier
        Accessible.name: "Side Sheet"
    }
    enter: Transition {
        NumberAnimation {
            property: "position"
            to: 1
            duration: 300
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "position"
            to: 0
            duration: 300
        }
    }
    background: Rectangle {
        color: Theme.surface
    }

    // Opens the panel on the settings menu with the route's page on top of it.
    function openOn(route: int, routeArguments) {
        navigator.clear();
        SidePanelNavigator.open(Route.SettingsMenu);
        if (route !== Route.SettingsMenu)
            SidePanelNavigator.open(route, routeArguments || {});
        open();
    }

    Connections {
        target: SidePanelNavigator
        // The panel whose navigator is attached (the home frame has one).
        enabled: SidePanelNavigator.view === navigator
        function onPageRequested(page: string, viewModel: QtObject) {
            navigator.push(page, { viewModel: viewModel });
        }
        function onShowRequested(route: int, routeArguments) {
            panel.openOn(route, routeArguments);
        }
        // The settings menu's close button closes the whole panel.
        function onCloseRequested() {
            panel.close();
        }
    }

    // Back one page; on the first page, closes the panel.
    function back() {
        if (navigator.depth > 1)
            navigator.pop();
        else
            close();
    }

    StackView {
        id: navigator
        objectName: "settingsNavigator"
        anchors.fill: parent
        clip: true
        focus: true
        Keys.onEscapePressed: panel.back()
        Keys.onBackPressed: panel.back()
        // The page on top takes the focus, so that keys reach it and then the navigator.
        onCurrentItemChanged: {
            if (currentItem)
                currentItem.forceActiveFocus();
        }

        Component.onCompleted: SidePanelNavigator.attach(navigator)
    }
}
