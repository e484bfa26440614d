import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.App.Home

// The side panel: a third of the window wide, sliding in from the right in 300 ms over a 40 %
// black barrier, with a navigator of its own that starts on the root menu. Pages inside push
// onto that navigator (Pages.pushPage, or settingsNavigator.openPath). Escape goes back one page
// at a time, and on the root menu closes the panel.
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

    // Opens the panel on the root menu; another page goes on top of it.
    function openOn(path, properties) {
        navigator.clear();
        navigator.push(String(SettingPages.pageFor("/")));
        if (path !== "/")
            navigator.openPath(path, properties);
        open();
    }

    // The settings menu's close button closes the whole panel.
    Connections {
        target: SettingPages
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

        function openPath(path, properties) {
            const page = SettingPages.pageFor(path);
            if (String(page) === "")
                return false;
            push(String(page), properties || {});
            return true;
        }
    }
}
