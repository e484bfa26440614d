import Vireo.Screens.Settings

// The items of one kind of a playlist, by category, opened from its editor.
ContentVisibilityPage {
    id: route
    required property string playlistId
    required property int kind
    viewModel: SettingsModels.contentVisibility(playlistId, kind, route)
}
