import Vireo.Screens.Settings

// The route "/history".
HistoryPage {
    id: route
    viewModel: SettingsModels.history(route)
}
