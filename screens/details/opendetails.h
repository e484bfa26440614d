#pragma once

#include "core/records/changes.h"
#include "ui/routenavigator.h"

#include <QFuture>
#include <QUrl>
#include <optional>

namespace vireo {

class DialogHost;

inline constexpr const char* kSourcesArgument = "sources";

QUrl vodDetailsPageUrl();
QUrl episodeDetailsPageUrl();
QUrl otherSourcesPageUrl();

// Opens the page of a movie or series by its route (Route::VodDetails) on the navigator, the
// application's; false, with an error line, when it did not open. Every tile that shows an item
// opens its page this way.
bool openVodDetails(RouteNavigator& navigator, const VodItem& item);

// The sheet of an episode of a series on a card (Route::EpisodeDetails); false, with an error
// line, when it did not open.
bool openEpisodeDetails(DialogHost& dialogs, const Series& series, const Episode& episode);

// The list of the same title elsewhere on a card (Route::OtherSources): completes with the index
// of the entry chosen; none when the card was dismissed or did not open.
QFuture<std::optional<int>> chooseOtherSource(DialogHost& dialogs, const QList<VodItem>& sources);

} // namespace vireo
