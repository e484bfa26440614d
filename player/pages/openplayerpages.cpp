#include "player/pages/openplayerpages.h"

#include "player/pages/resolvestreamurl.h"

namespace vireo {

namespace {
PlayerPageViewModel::Services pageServices(ServiceLocator& registry) {
    PlayerPageViewModel::Services services;
    services.shell = registry.get<PlayerPageShell>().get();
    services.clock = &services.shell->clock();
    return services;
}
} // namespace

QUrl livePlayerPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/LivePlayerPage.qml")); }
QUrl catchUpPlayerPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/CatchUpPlayerPage.qml")); }
QUrl vodPlayerPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/VodPlayerPage.qml")); }

LivePlayerPageViewModel* makeLivePlayerPage(const Channel& channel, ServiceLocator& registry) {
    return new LivePlayerPageViewModel(pageServices(registry), channel);
}

CatchUpPlayerPageViewModel* makeCatchUpPlayerPage(const Channel& channel, const EpgProgram& program,
                                                  ServiceLocator& registry) {
    return new CatchUpPlayerPageViewModel(pageServices(registry), registry.get<CatchupUrlBuilder>(), channel, program);
}

VodPlayerPageViewModel* makeVodPlayerPage(const VodItem& content, std::optional<Episode> episode,
                                          ServiceLocator& registry) {
    VodPlayerPageViewModel::VodServices vod;
    if (std::holds_alternative<Movie>(content)) vod.movies = registry.get<MovieService>();
    else vod.series = registry.get<SeriesService>();
    vod.resolveStreamUrl = [&registry](const StreamItem& item) { return resolveStreamUrl(item, registry); };
    return new VodPlayerPageViewModel(pageServices(registry), std::move(vod), content, std::move(episode));
}

void openLivePlayer(const Channel& channel, ServiceLocator& registry) {
    registry.get<PlayerPageShell>()->pushRootPage(livePlayerPageUrl(), makeLivePlayerPage(channel, registry));
}

void openCatchUpPlayer(const Channel& channel, const EpgProgram& program, ServiceLocator& registry) {
    registry.get<PlayerPageShell>()->pushRootPage(catchUpPlayerPageUrl(), makeCatchUpPlayerPage(channel, program, registry));
}

void openVodPlayer(const VodItem& content, std::optional<Episode> episode, ServiceLocator& registry) {
    registry.get<PlayerPageShell>()->pushRootPage(vodPlayerPageUrl(), makeVodPlayerPage(content, std::move(episode), registry));
}

} // namespace vireo
