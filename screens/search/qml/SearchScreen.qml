import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Home
import Vireo.Screens.Search

// The search section: the query field and the distinct-titles toggle over the rows of the last
// results (movies, series, live channels), drawn as home rows. The query and the rows are the
// application's one search view model's, so they stay while the section is left.
Item {
    id: screen
    objectName: "searchScreen"

    // Room left free at the top for the home frame's bar.
    property real topInset: 84
    readonly property real contentWidth: Math.min(width, (HomeState.windowSize.height > 0 ? HomeState.windowSize.height - 56 : height) * 16 / 9)

    Component.onCompleted: {
        field.text = SearchViewModel.query;
        field.forceActiveFocus();
    }
    // Whenever the section shows, its field is ready for typing.
    onVisibleChanged: {
        if (visible)
            field.forceActiveFocus();
    }

    // A press beside the field takes the keyboard focus from it. The handler sees every press
    // on the screen, the field's own too.
    TapHandler {
        onTapped: eventPoint => {
            const at = screen.mapToItem(field, eventPoint.position);
            if (!field.contains(at))
                screen.forceActiveFocus();
        }
    }

    RowLayout {
        id: bar
        objectName: "searchBar"
        anchors.top: parent.top
        anchors.topMargin: screen.topInset + 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: screen.contentWidth - 16
        spacing: 8
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: AppLocalizations.search
            topPadding: 8
            bottomPadding: 8
            leftPadding: 44
            rightPadding: 8
            selectByMouse: true
            onTextChanged: SearchViewModel.query = text
            Image {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                sourceSize.width: 22
                sourceSize.height: 22
                source: "icons/search.svg"
            }
        }
        ToolButton {
            objectName: "searchModeToggle"
            checkable: true
            checked: SearchViewModel.distinctTitles
            icon.source: SearchViewModel.distinctTitles ? "icons/distinct_on.svg" : "icons/distinct.svg"
            icon.color: SearchViewModel.distinctTitles ? Theme.accent : Theme.onSurface
            onClicked: SearchViewModel.toggleMode()
        }
    }

    ListView {
        id: rows
        objectName: "searchRows"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: screen.contentWidth
        topMargin: 48
        bottomMargin: 48
        spacing: 48
        clip: true
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: SearchViewModel.rows
        delegate: HomeRowView {
            required property int index
            objectName: "searchRow" + index
            width: ListView.view.width
        }
    }
}
