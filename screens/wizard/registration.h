#pragma once

namespace vireo {

class DialogHost;
class ServiceLocator;

// The add-playlist wizard on a card of the dialog host (Route::AddPlaylist): its view model is
// made, when the route opens, over the registry's playlist service, the sign-in (for the cloud
// question, when registered) and the task manager (the first imports, when registered).
void registerWizardPages(DialogHost& dialogs, ServiceLocator& registry);

} // namespace vireo
