import Vireo.Screens.Settings

// The route "/add_epg_source".
AddEpgSourcePage {
    id: route
    viewModel: SettingsModels.addEpgSource(route)
}
