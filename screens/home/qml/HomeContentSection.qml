import QtQuick
import QtQuick.Controls
import Vireo.Screens.Home

// The page of the sections home, movies and series: the rows of its page, or the welcome block
// while no playlist is configured. At most (window height - 56) x 16 / 9 wide, centred.
Item {
    id: section

    // The rows of the section's page.
    required property HomeRowsModel rows
    // Opens the add-playlist wizard / the sign-in screen; given by the home frame.
    signal addPlaylistRequested
    signal signInRequested
    // Somebody is signed in: the welcome block offers no sign-in.
    property bool signedIn: false

    readonly property real contentWidth: Math.min(width, (HomeState.windowSize.height > 0 ? HomeState.windowSize.height - 56 : height) * 16 / 9)

    WelcomeBlock {
        objectName: "welcomeBlock"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        visible: HomeState.playlistsKnown && !HomeState.hasPlaylists
        signedIn: section.signedIn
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
        model: section.rows
        spacing: 48
        clip: true
        topMargin: 96
        bottomMargin: 48
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: HomeRowView {
            width: ListView.view.width
        }
    }
}
