import QtQuick
import QtQuick.Controls
import Vireo.Screens.Home

// The page of the sections home, movies and series: the rows of its page, or the welcome block
// while no playlist is configured. At most (window height - 56) x 16 / 9 wide, centred.
Item {
    id: section

    required property int page
    // Opens the add-playlist wizard / the sign-in screen; given by the home frame.
    signal addPlaylistRequested
    signal signInRequested
    signal openItem(var item)
    signal openCategory(string key, string title)

    readonly property HomeRowsModel rows: rowsModel
    readonly property real contentWidth: Math.min(width, (HomeState.windowSize.height > 0 ? HomeState.windowSize.height - 56 : height) * 16 / 9)

    HomeRowsModel {
        id: rowsModel
        page: section.page
    }

    WelcomeBlock {
        objectName: "welcomeBlock"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        visible: HomeState.playlistsKnown && !HomeState.hasPlaylists
        onAddPlaylistRequested: section.addPlaylistRequested()
        onSignInRequested: section.signInRequested()
    }

    ListView {
        id: rowList
        objectName: "homeRows"
        width: section.contentWidth
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        visible: HomeState.hasPlaylists
        model: rowsModel
        spacing: 48
        clip: true
        topMargin: 96
        bottomMargin: 48
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: HomeRowView {
            width: ListView.view.width
            onOpenItem: item => section.openItem(item)
            onOpenCategory: (key, title) => section.openCategory(key, title)
        }
    }
}
