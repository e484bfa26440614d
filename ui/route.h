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
    // The cards of the details page: an episode's sheet, "content" (a VodItem, the series) and
    // "episode" (an Episode); the same title elsewhere, "sources" (a QList<VodItem>).
    EpisodeDetails,
    OtherSources,
    // The card of a category's movies or series: "type" (a ContentKind), "key" (the category's
    // id as its key) and "name".
    CategoryVod,
    // The side panel's pages: the settings menu and what it opens; none takes arguments but
    // "sourceId" (a QString) of EpgSource, "playlistId" and "playlistName" (QStrings) of
    // PlaylistEditor, "playlistId" and "kind" (a ContentKind::Value) of the visibility pages.
    SettingsMenu,
    AppInfo,
    History,
    PlayerSettings,
    AddEpgSource,
    EpgSource,
    PlaylistEditor,
    CategoryVisibility,
    ContentVisibility,
    // The account page on the side panel, and the sign-in screen there ("/register") and on a
    // card over the application; neither takes arguments.
    MyAccount,
    SignIn,
    // The add-playlist wizard on a card over the application; no arguments.
    AddPlaylist,
    // The playlist picker, on a card over the home frame: no arguments. Done with true once a
    // playlist is picked, with "addPlaylist" for its add tile.
    PlaylistPicker,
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
    // The pop-up menu of a movie or series, on the context menu host: "type" (a
    // ContentKind::Value, Movies or Series) and "key" (the item's id as its key).
    VodMenu,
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
