import Vireo.Screens.Settings

// The route "/player_settings".
PlayerSettingsPage {
    id: route
    viewModel: SettingsModels.playerSettings(route)
}
