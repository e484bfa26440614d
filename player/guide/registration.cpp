/*
 * Ties three routes of the dialog host to factories that build a page's URL and its view model
 * together when the route opens. The registry is captured by reference and searched at each
 * opening, so it must outlive the routes registered here. Programme details can be reached in two
 * ways, as a card of the host and as a page inside the guide's card, and both go through one
 * helper.
 */
#include "player/guide/registration.h"

#include "core/registry/servicelocator.h"
#include "player/guide/epgguideviewmodel.h"
#include "player/guide/filterlistpageviewmodel.h"
#include "player/guide/guidecards.h"
#include "player/guide/programmedetailsviewmodel.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

namespace {

std::unique_ptr<ProgrammeDetailsViewModel> programmeDetails(const GuideDeps& deps, const QVariantMap& arguments) {
    const auto route = Route::ProgrammeDetails;
    return std::make_unique<ProgrammeDetailsViewModel>(routeArgument<Channel>(route, arguments, QLatin1String(kChannelArgument)),
                                                       routeArgument<EpgProgram>(route, arguments, QLatin1String(kProgrammeArgument)),
                                                       deps.now, deps.openCatchUp);
}

} // namespace

void registerGuideCards(DialogHost& host, ServiceLocator& registry) {
    host.addRoute(Route::LiveTvGuide, [&registry](const QVariantMap& arguments) {
        const GuideDeps deps = *registry.get<GuideDeps>();
        auto guide = std::make_unique<EpgGuideViewModel>(
            deps, routeArgument<ChannelFilter>(Route::LiveTvGuide, arguments, QLatin1String(kFilterArgument)));
        // This route runs after the outer lambda has returned, so it holds its own copy of deps.
        // It has to be added before guide is moved into the page below, which leaves the pointer
        // null.
        guide->pages()->addRoute(Route::ProgrammeDetails, [deps](const QVariantMap& programme) {
            return RoutePage{guideProgrammePageUrl(), programmeDetails(deps, programme)};
        });
        return RoutePage{guideCardUrl(), std::move(guide)};
    });
    host.addRoute(Route::GroupPicker, [&registry](const QVariantMap&) {
        return RoutePage{groupPickerCardUrl(), std::make_unique<FilterListPageViewModel>(registry.get<ChannelService>(),
                                                                                         registry.get<GuideDeps>()->names)};
    });
    host.addRoute(Route::ProgrammeDetails, [&registry](const QVariantMap& arguments) {
        return RoutePage{programmeDetailsCardUrl(), programmeDetails(*registry.get<GuideDeps>(), arguments)};
    });
}

} // namespace vireo
