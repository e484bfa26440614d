#pragma once

namespace vireo {

class DialogHost;
class ServiceLocator;

// The guide's cards on the dialog host: the guide of a live filter (its programmes' pages open
// inside its card), the group picker and a programme's details. Each card's view model is made,
// when its route opens, with the registry's GuideDeps and ChannelService.
void registerGuideCards(DialogHost& host, ServiceLocator& registry);

} // namespace vireo
