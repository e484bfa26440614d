#pragma once

namespace vireo {

class DialogHost;
class ServiceLocator;

// The cards of the home frame on the dialog host: the playlist picker, its view model made when
// it opens over the registry's playlists, home preferences and home state.
void registerHomeCards(DialogHost& dialogs, ServiceLocator& registry);

} // namespace vireo
