#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vireo::Route {
Q_NAMESPACE
QML_ELEMENT

// The pages that a navigator opens, known alike to C++ (Route::LivePlayer) and to QML
// (Route.LivePlayer). Each route's page and the making of its view model are registered with the
// navigator by the wiring (RouteNavigator::addRoute).
enum Page {
    // The player pages, full screen over the application: "channel" (a Channel); "channel" and
    // "programme" (an EpgProgram); "content" (a VodItem) with an optional "episode" (an Episode).
    LivePlayer,
    CatchUpPlayer,
    VodPlayer,
    // The page of a movie or series over the application: "content" (a VodItem).
    VodDetails,
    // Cards of the dialog host. The guide of a live filter: "filter" (a ChannelFilter).
    LiveTvGuide,
    // The special lists and groups to pick from; the card's result is the ChannelFilter picked.
    GroupPicker,
    // The details of a programme: "channel" (a Channel) and "programme" (an EpgProgram); also a
    // page inside the guide's card.
    ProgrammeDetails,
    // The menu card of a channel as listed in a row: "item" (a ChannelListItem).
    ChannelMenu,
    // The programme list of a channel on a card: "item" (a ChannelListItem).
    ChannelProgrammes,
};
Q_ENUM_NS(Page)

// The route's name in log lines: "LivePlayer".
QString nameOf(Page route);

} // namespace vireo::Route

namespace vireo {

// The arguments that routes of several areas take.
inline constexpr const char* kChannelArgument = "channel";
inline constexpr const char* kProgrammeArgument = "programme";

} // namespace vireo
