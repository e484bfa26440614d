#pragma once

#include "core/records/changes.h"
#include "ui/routenavigator.h"

#include <QUrl>
#include <optional>

namespace vireo {

// The QML files of the three pages.
QUrl livePlayerPageUrl();
QUrl catchUpPlayerPageUrl();
QUrl vodPlayerPageUrl();

// The arguments of the player routes beside "channel" and "programme" (ui/route.h).
inline constexpr const char* kContentArgument = "content";
inline constexpr const char* kEpisodeArgument = "episode";

// Open the player pages on the navigator (the application's, where they are full-screen routes)
// with the arguments their routes take.
bool openLivePlayer(RouteNavigator& navigator, const Channel& channel);
bool openCatchUpPlayer(RouteNavigator& navigator, const Channel& channel, const EpgProgram& program);
// A movie, or a series with the episode to play; the page starts at the record's playback.
bool openVodPlayer(RouteNavigator& navigator, const VodItem& content, std::optional<Episode> episode = std::nullopt);

} // namespace vireo
