pragma ComponentBehavior: Bound
import QtQuick
import Vireo.Ui
import Vireo.Screens.Menus

// The pop-up menu of a movie or series: ready once its stored item is read, closed at once when
// it cannot be; an entry runs its action and closes the menu.
Column {
    id: menu
    objectName: "vodMenu"

    required property VodMenuViewModel viewModel
    readonly property bool ready: viewModel.ready
    signal done

    spacing: 4

    Connections {
        target: menu.viewModel
        function onFailed() {
            menu.done();
        }
    }

    Repeater {
        model: menu.viewModel.entries
        delegate: ContextMenuItem {
            id: entry
            required property int index
            required property string actionName
            required property string label
            objectName: "contextMenuItem" + entry.index
            width: menu.width
            text: entry.label
            onClicked: {
                menu.viewModel.run(entry.actionName);
                menu.done();
            }
        }
    }

    Component.onCompleted: viewModel.load()
}
