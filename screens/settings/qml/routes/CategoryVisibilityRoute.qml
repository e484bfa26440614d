import Vireo.Screens.Settings

// The categories of one kind of a playlist, opened from its editor.
CategoryVisibilityPage {
    id: route
    required property string playlistId
    required property int kind
    viewModel: SettingsModels.categoryVisibility(playlistId, kind, route)
}
