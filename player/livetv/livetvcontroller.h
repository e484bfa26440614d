#pragma once

#include "core/channels/channelservice.h"
#include "core/home/homestate.h"
#include "core/reactive/subscription.h"
#include "player/guide/dayformat.h"
#include "core/records/channellistitem.h"
#include "player/livetv/channellistitems.h"

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <functional>

namespace vireo {

// The state of the live-TV section: the live filters of the current playlist, the selected
// filter, its channels, the channel last played and its programmes by day. One per process.
// Every change ends with changed(). Loads run beside user actions; an answer that is no longer the
// latest of its kind when it arrives is dropped, so the list never shows one filter's channels
// under another.
class LiveTvController : public QObject {
    Q_OBJECT
public:
    struct Deps {
        std::shared_ptr<ChannelService> channels;
        // EpgGuideService::findChannelProgrammes
        std::function<FutureResult<QList<EpgProgram>>(const ContentId&)> channelProgrammes;
        HomeState* home = nullptr;
        std::function<std::optional<PlaylistInfo>()> currentPlaylist;
        QString languageCode = QStringLiteral("en");
        std::function<qint64()> now;
    };
    using DayMap = QList<std::pair<QString, QList<EpgProgram>>>;

    // Subscribes to the home state's change subjects and schedules the first load: the filters,
    // then the first of them selected.
    explicit LiveTvController(Deps deps, QObject* parent = nullptr);

    const QList<ChannelFilter>& filters() const { return m_filters; }
    const ChannelListItems& items() const { return m_items; }
    const std::optional<ChannelFilter>& selectedFilter() const { return m_selectedFilter; }
    const std::optional<ChannelListItem>& currentItem() const { return m_currentItem; }
    const DayMap& programmesByDay() const { return m_programmesByDay; }

    QFuture<void> loadFilters();
    QFuture<void> selectFilter(const ChannelFilter& filter);
    QFuture<void> loadChannels(const std::optional<ChannelFilter>& filter);
    QFuture<void> refresh();
    // Marks the item current, loads its programmes and records it as watched; plays nothing.
    void playChannel(const ChannelListItem& item);
    QFuture<void> loadProgrammes(const Channel& channel);

signals:
    void changed();
    void filtersChanged();
    void itemsChanged();
    void selectedFilterChanged();
    void currentItemChanged();
    void programmesChanged();

private:
    Deps m_deps;
    DayFormat m_dayFormat;
    QList<ChannelFilter> m_filters;
    ChannelListItems m_items;
    std::optional<ChannelFilter> m_selectedFilter;
    std::optional<ChannelListItem> m_currentItem;
    DayMap m_programmesByDay;
    quint64 m_filtersGeneration = 0;
    quint64 m_itemsGeneration = 0;
    quint64 m_programmesGeneration = 0;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
