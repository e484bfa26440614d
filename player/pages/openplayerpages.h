#pragma once

#include "core/records/changes.h"
#include "core/registry/servicelocator.h"
#include "player/pages/liveplayerpageviewmodel.h"
#include "player/pages/vodplayerpageviewmodel.h"

#include <QUrl>

namespace vireo {

// The QML files of the three pages.
QUrl livePlayerPageUrl();
QUrl catchUpPlayerPageUrl();
QUrl vodPlayerPageUrl();

// The pages, made with their services from the registry (the PlayerPageShell of the application,
// the catch-up address builder, the movie and series services), pushed on the root navigator as
// full-screen routes.
void openLivePlayer(const Channel& channel, ServiceLocator& registry = serviceLocator());
void openCatchUpPlayer(const Channel& channel, const EpgProgram& program, ServiceLocator& registry = serviceLocator());
// A movie, or a series with the episode to play; the page starts at the record's playback.
void openVodPlayer(const VodItem& content, std::optional<Episode> episode = std::nullopt,
                   ServiceLocator& registry = serviceLocator());

// The view models as the functions above make them, for callers that push the page themselves.
LivePlayerPageViewModel* makeLivePlayerPage(const Channel& channel, ServiceLocator& registry = serviceLocator());
CatchUpPlayerPageViewModel* makeCatchUpPlayerPage(const Channel& channel, const EpgProgram& program,
                                                  ServiceLocator& registry = serviceLocator());
VodPlayerPageViewModel* makeVodPlayerPage(const VodItem& content, std::optional<Episode> episode,
                                          ServiceLocator& registry = serviceLocator());

} // namespace vireo
