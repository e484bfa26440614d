#pragma once

#include "core/records/channelfilter.h"
#include "core/records/content.h"
#include "core/records/epg.h"

#include <QFuture>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace vireo {

class DialogHost;
class RouteNavigator;

// The QML files of the guide's cards and of a programme's page inside the guide's card.
QUrl guideCardUrl();
QUrl groupPickerCardUrl();
QUrl programmeDetailsCardUrl();
QUrl guideProgrammePageUrl();

// The arguments of the guide's routes.
inline constexpr const char* kFilterArgument = "filter";

// The arguments of Route::ProgrammeDetails.
QVariantMap programmeArguments(const Channel& channel, const EpgProgram& programme);

// Open the guide's cards on the dialog host with the arguments their routes take.
bool openGuide(DialogHost& host, const ChannelFilter& filter);
// The group picked, or none when the picker was dismissed or did not open.
QFuture<std::optional<ChannelFilter>> pickGroup(DialogHost& host);
bool openProgrammeDetails(DialogHost& host, const Channel& channel, const EpgProgram& programme);

} // namespace vireo
