import Vireo.Screens.Settings

// The route "/": the settings menu with its view model from the wiring.
SettingsPage {
    id: route
    viewModel: SettingsModels.settings(route)
}
