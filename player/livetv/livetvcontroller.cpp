/*
 * Loads filters, channels and programmes asynchronously; each answer is stored, announced by its
 * own signal and then by changed(). Each of the three kinds of load has a generation counter that
 * is raised at the start, captured by the continuation and compared when the answer arrives. An
 * answer without a value is treated as an empty list. Changes in the home state lead to refresh(),
 * which reloads the filters first and then the channels of the filter selected by that time.
 */
#include "player/livetv/livetvcontroller.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

namespace vireo {

// m_dayFormat reads the language from m_deps, since the parameter has been moved from by then;
// m_deps must therefore stay declared before it.
LiveTvController::LiveTvController(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_dayFormat(m_deps.languageCode) {
    if (!m_deps.now) m_deps.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // The zero timer puts the first load off until the event loop runs, so whoever made the
    // controller can connect to its signals first. With no filters nothing is selected.
    QTimer::singleShot(0, this, [this] {
        thenOn(loadFilters(), this, [this] {
            if (!m_filters.isEmpty()) selectFilter(m_filters.first());
        });
    });
    if (HomeState* home = m_deps.home) {
        m_subscriptions += home->refreshTick().subscribe(this, [this](qint64) { refresh(); });
        m_subscriptions += home->favouritesChanged().subscribe(this, [this](CategoryType) { refresh(); });
        m_subscriptions += home->playbackChanged().subscribe(this, [this](CategoryType) { refresh(); });
        m_subscriptions += home->visibilityChanged().subscribe(this, [this](CategoryType) { refresh(); });
    }
}

QFuture<void> LiveTvController::loadFilters() {
    const quint64 generation = ++m_filtersGeneration;
    const std::optional<PlaylistInfo> playlist = m_deps.currentPlaylist ? m_deps.currentPlaylist() : std::nullopt;
    const std::optional<QString> playlistId = playlist ? std::optional<QString>(playlist->id) : std::nullopt;
    return thenOn(
        getOrNull(m_deps.channels->liveFilters(playlistId)), this,
        [this, generation, hasPlaylist = playlist.has_value()](const std::optional<QList<ChannelFilter>>& filters) {
            if (generation != m_filtersGeneration) return; // a later load decides
            m_filters = filters.value_or(QList<ChannelFilter>());
            emit filtersChanged();
            // Without a playlist everything that hangs on it is cleared before the first signal
            // goes out, so a slot run by one signal does not find the other two fields still
            // filled.
            if (!hasPlaylist) {
                ++m_itemsGeneration; // a channel load still running is no longer wanted
                m_items = {};
                m_currentItem.reset();
                m_selectedFilter.reset();
                emit itemsChanged();
                emit currentItemChanged();
                emit selectedFilterChanged();
            }
            emit changed();
        });
}

QFuture<void> LiveTvController::selectFilter(const ChannelFilter& filter) {
    m_selectedFilter = filter;
    emit selectedFilterChanged();
    return thenOn(loadChannels(filter), this, [this] { emit changed(); });
}

QFuture<void> LiveTvController::loadChannels(const std::optional<ChannelFilter>& filter) {
    // Raised even when filter is none, so that clearing the list also drops a load still running.
    // For example, filter A is asked for as 5 and B as 6; if A's answer comes last, 5 no longer
    // equals 6 and B's channels stay.
    const quint64 generation = ++m_itemsGeneration;
    // A reload of the list shown keeps it until the new one arrives, so that the list changes only
    // where the channels did; another filter's list starts empty.
    if (!filter || m_items.filter() != filter) {
        m_items = {};
        emit itemsChanged();
        emit changed();
    }
    if (!filter) return QtFuture::makeReadyFuture();
    return thenOn(getOrNull(m_deps.channels->channels(*filter, false)), this,
                  [this, generation, filter = *filter](const std::optional<QList<Channel>>& channels) {
                      if (generation != m_itemsGeneration) return; // another filter was asked for since
                      // The filter is stored even with an empty list, so a later reload of it
                      // counts as the list shown and does not clear it first.
                      m_items = ChannelListItems(channels.value_or(QList<Channel>()), filter);
                      emit itemsChanged();
                      emit changed();
                  });
}

QFuture<void> LiveTvController::refresh() {
    // The selection is read after the filters have arrived, not when refresh is called: a filter
    // chosen meanwhile is the one reloaded, and a selection cleared for want of a playlist leaves
    // the list empty.
    return thenOn(loadFilters(), this, [this] { return loadChannels(m_selectedFilter); });
}

void LiveTvController::playChannel(const ChannelListItem& item) {
    m_currentItem = item;
    emit currentItemChanged();
    emit changed();
    // Neither the programmes nor the record of watching is waited for; the channel is already
    // current when both start.
    loadProgrammes(item.channel);
    PlaybackChange change;
    change.playback.date = m_deps.now();
    m_deps.channels->updateUserData(item.channel.id, change);
}

QFuture<void> LiveTvController::loadProgrammes(const Channel& channel) {
    const quint64 generation = ++m_programmesGeneration;
    // Cleared before the request, so the former channel's programmes are not shown under the new
    // one while the answer is awaited.
    m_programmesByDay.clear();
    emit programmesChanged();
    emit changed();
    return thenOn(
        getOrNull(m_deps.channelProgrammes(channel.id)), this,
        [this, generation](const std::optional<QList<EpgProgram>>& answer) {
            if (generation != m_programmesGeneration) return; // another channel was played since
            QList<EpgProgram> list = answer.value_or(QList<EpgProgram>());
            // Days are appended in the order they first turn up below, so sorting by start puts
            // them in order of time as well. The stable sort leaves programmes with equal starts
            // in the order received.
            std::stable_sort(list.begin(), list.end(), [](const EpgProgram& a, const EpgProgram& b) { return a.start < b.start; });
            DayMap days;
            for (const EpgProgram& p : list) {
                // The day is that of the start alone. Programmes starting at 22:00, 23:30 and
                // 00:30 give two days, the first with two programmes and the second with one, even
                // if the 23:30 one runs past midnight.
                const QString key = m_dayFormat.format(p.start);
                auto it = std::find_if(days.begin(), days.end(), [&](const auto& d) { return d.first == key; });
                if (it == days.end())
                    days.append({key, {p}});
                else
                    it->second.append(p);
            }
            m_programmesByDay = std::move(days);
            emit programmesChanged();
            emit changed();
        });
}

} // namespace vireo
