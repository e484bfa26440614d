import Vireo.Screens.Settings

// The route "/playlist", given the playlist's id and the name it has when the page opens.
PlaylistEditorPage {
    id: route
    required property string playlistId
    required property string playlistName
    viewModel: SettingsModels.playlistEditor(playlistId, playlistName, route)
}
