import Vireo.Screens.Settings

// The route "/epg_source", given the source's id.
EpgSourcePage {
    id: route
    required property string sourceId
    viewModel: SettingsModels.epgSource(sourceId, route)
}
