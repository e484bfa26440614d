import Vireo.Screens.Settings

// The route "/app_info".
AppInfoPage {
    id: route
    viewModel: SettingsModels.appInfo(route)
}
