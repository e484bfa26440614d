#pragma once

#include "core/categories/categoryservice.h"
#include "player/controller/playercontroller.h"
#include "player/guide/channelprogrammesviewmodel.h"
#include "player/guide/guidedeps.h"
#include "player/livetv/channellistmodel.h"
#include "player/livetv/livetvcontroller.h"
#include "player/livetv/livetvtexts.h"
#include "player/view/playerviewmodel.h"
#include "sources/nowplaying/watchepgworker.h"
#include "ui/menuentrymodel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace vireo {

// The live-TV screen over the one LiveTvController: the drawer's filter names, the channel tiles,
// the programme list of the playing channel, and the actions of the tiles, the header and the
// player area. A tap plays the channel through the player; when a later tap comes first, the
// earlier address is not played; an address that cannot be resolved stops the player and shows
// the error dialog.
class LiveTvScreenViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the live-TV section")
    Q_PROPERTY(QString title READ title NOTIFY selectedFilterChanged FINAL)
    Q_PROPERTY(bool hasSelectedFilter READ hasSelectedFilter NOTIFY selectedFilterChanged FINAL)
    Q_PROPERTY(QStringList filterNames READ filterNames NOTIFY filtersChanged FINAL)
    Q_PROPERTY(QAbstractListModel* channels READ channels CONSTANT FINAL)
    Q_PROPERTY(bool hasCurrentItem READ hasCurrentItem NOTIFY currentItemChanged FINAL)
    Q_PROPERTY(QString currentChannelName READ currentChannelName NOTIFY currentItemChanged FINAL)
    Q_PROPERTY(vireo::ChannelProgrammesViewModel* programmes READ programmes CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerViewModel* playerView READ playerView CONSTANT FINAL)
    Q_PROPERTY(QAbstractListModel* menuEntries READ menuEntries CONSTANT FINAL)

public:
    struct Deps {
        LiveTvController* controller = nullptr;
        std::shared_ptr<PlayerController> player;
        // The player's preferences (its subtitles); without them the player area shows no picture.
        PlayerPreferences* preferences = nullptr;
        std::shared_ptr<ChannelService> channels;
        // The category of a channel picked from the search results, which list it under their
        // title alone; without it such a channel plays under the list shown.
        std::shared_ptr<CategoryService> categories;
        // The stream address of a channel (resolveStreamUrl).
        std::function<FutureResult<QUrl>(const Channel&)> resolveStream;
        GuideDeps guide;
        LiveTvTexts texts;
        // The error dialog; completes once it has closed.
        std::function<QFuture<void>(const AppError&)> showFailure;
        // Takes the channel picked on the home screen (and clears it there).
        std::function<std::optional<ChannelListItem>()> takePickedChannel;
        // Whose section and picked channel are followed: once the section has started, a channel
        // picked as it comes to show (or while it shows) is played too.
        HomeState* home = nullptr;
        // The programmes on air: the list takes each new answer of the worker.
        std::shared_ptr<WatchEpgWorker> nowPlaying;
        // Opens the full-screen live player of a channel.
        std::function<void(const Channel&)> openLivePlayer;
        // Opens the guide of a filter (openGuide).
        std::function<void(const ChannelFilter&)> openGuide;
        // Asks for a group (pickGroup): the filter picked, or none.
        std::function<QFuture<std::optional<ChannelFilter>>()> pickGroup;
    };
    explicit LiveTvScreenViewModel(Deps deps, QObject* parent = nullptr);

    QString title() const;
    bool hasSelectedFilter() const { return m_deps.controller->selectedFilter().has_value(); }
    QStringList filterNames() const;
    QAbstractListModel* channels() { return &m_channels; }
    bool hasCurrentItem() const { return m_deps.controller->currentItem().has_value(); }
    QString currentChannelName() const;
    ChannelProgrammesViewModel* programmes() { return m_programmes; }
    // The picture of the player in the player area; null without a player.
    PlayerViewModel* playerView() const { return m_playerView; }

    // The section was shown: plays the channel picked on the home screen, if any (and takes it).
    Q_INVOKABLE void startSection();
    // The full-screen page of the playing channel; nothing while none plays.
    Q_INVOKABLE void openFullScreen();

    // The drawer's entry.
    Q_INVOKABLE void selectFilter(int row);
    // A tile's tap: marks the channel current, records it as watched and plays it from the start.
    Q_INVOKABLE void playItem(int row);
    // Plays an item picked elsewhere (a channel card of the home screen or of the search): its
    // filter is selected and listed first; a search result's, which names no list, is the
    // channel's category.
    void playPicked(const ChannelListItem& item);
    // The entries of the context menu of the tile asked for last (prepareMenu), in menu order.
    QAbstractListModel* menuEntries() { return &m_menuEntries; }
    // Fills menuEntries with the entries that fit the tile's channel; none outside the list.
    Q_INVOKABLE void prepareMenu(int row);
    // Runs a menu entry; "addToGroup" asks for the group first and adds the channel to the one
    // picked when it is a group.
    Q_INVOKABLE void runMenuEntry(int row, const QString& action);
    // The guide of the selected filter; nothing without one.
    Q_INVOKABLE void openGuide();

signals:
    void selectedFilterChanged();
    void filtersChanged();
    void currentItemChanged();

private:
    QFuture<void> play(const ChannelListItem& item);
    std::optional<ChannelListItem> itemAt(int row) const;

    Deps m_deps;
    ChannelListModel m_channels;
    MenuEntryModel m_menuEntries;
    ChannelProgrammesViewModel* m_programmes;
    PlayerViewModel* m_playerView = nullptr;
    quint64 m_playGeneration = 0;
    bool m_sectionStarted = false;
};

} // namespace vireo
