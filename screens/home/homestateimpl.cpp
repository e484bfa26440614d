/*
 * Holds what the home screen shows for the selected playlist and reloads it when something
 * changes. Each subject has a subscriber that reloads the lists it affects, and choosing another
 * playlist reloads them all. A load takes a new generation number when it starts and applies its
 * answer only while that number is current, so late answers are dropped. An applied change emits
 * its own signal and then the general changed.
 */
#include "screens/home/homestateimpl.h"

#include "core/reactive/operators.h"

#include <QJSEngine>
#include <algorithm>

namespace vireo {

namespace {
// Swapping the operands sorts in descending order, and the stable sort keeps the given order for
// equal dates: 3, 5, 3 becomes 5, 3, 3 with the two 3s as they were.
template <typename T, typename Key>
QList<T> newestFirst(QList<T> items, Key key) {
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(b) < key(a); });
    return items;
}

// An item without a playback gets 0 and so sorts behind those with a positive date.
template <typename T>
qint64 historyDate(const T& item) {
    const auto playback = latestPlayback(VodRef(item));
    return playback ? playback->date : 0;
}

// Waits for every future, on any thread; the values are read by the caller afterwards.
template <typename T>
QFuture<void> allDone(QList<QFuture<T>> futures) {
    if (futures.isEmpty()) return QtFuture::makeReadyFuture();
    // Mutable iterators: Qt 6.4's whenAll cannot chain on const futures.
    return QtFuture::whenAll(futures.begin(), futures.end()).then([](const QList<QFuture<T>>&) {});
}
} // namespace

HomeStateImpl::HomeStateImpl(Clock& clock, QObject* parent) : HomeStateImpl(Deps{}, clock, parent) {}

HomeStateImpl::HomeStateImpl(Deps deps, Clock& clock, QObject* parent)
    : HomeState(parent), m_clock(clock), m_deps(std::move(deps)) {
    start();
}

HomeStateImpl::~HomeStateImpl() = default;

void HomeStateImpl::start() {
    // The subjects first: the playlist stream may answer at once, and its first selection must
    // already reload the lists.
    m_subscriptions += m_visibilityChanged.subscribe(this, [this](CategoryType) {
        loadCategories();
        loadChannelRows();
    });
    m_subscriptions += m_playlistChanged.subscribe(this, [this](const std::optional<PlaylistInfo>&) { reloadEverything(); });
    // Only the favourites are read again; recently added, trending and history stay as they are.
    // The channel rows are made anew, each with a new request.
    m_subscriptions += m_favouritesChanged.subscribe(this, [this](CategoryType) {
        loadSeriesLists({.favourites = true});
        loadMovieLists({.favourites = true});
        loadChannelRows();
    });
    m_subscriptions += m_playbackChanged.subscribe(this, [this](CategoryType) {
        loadSeriesLists({.history = true});
        loadMovieLists({.history = true});
        loadChannelRows();
    });
    m_subscriptions += m_refreshTick.subscribe(this, [this](qint64) { reloadEverything(); });
    if (m_deps.auth) {
        // Of a burst of account changes only the last is passed on, once they have paused for
        // kAccountDebounce.
        m_accountDebounced = debounce(m_deps.auth->accountChanges(), kAccountDebounce, m_clock);
        m_subscriptions += m_accountDebounced->subscribe(this, [this](const std::optional<Account>& account) {
            if (m_deps.onAccount) m_deps.onAccount(account);
        });
    }
    if (!m_deps.playlists) return;
    m_playlistStream = m_deps.playlists->watchAll();
    if (m_playlistStream)
        m_subscriptions += m_playlistStream->subscribe(this, [this](const QList<PlaylistInfo>& all) { onPlaylists(all); });
    // This single read runs beside the stream, and either may answer first. An exception is turned
    // into a Failure, so that fold can log it.
    fold(m_deps.playlists->findAll()
             .then([](const QList<PlaylistInfo>& all) { return Success(all); })
             .onFailed([](const std::exception& e) { return Failure<QList<PlaylistInfo>>(AppError(QString::fromUtf8(e.what()))); }),
         this,
         [](const AppError& error) { appLogger().error(QStringLiteral("HomeState: no playlists: ") + error.message()); },
         [this](const QList<PlaylistInfo>& all) {
             // If the stream has answered already, its list is kept and this one does not
             // overwrite it.
             if (!m_playlistsKnown) {
                 m_playlists = all;
                 m_playlistsKnown = true;
                 notifyChanged(&HomeStateImpl::playlistsChanged);
             }
             if (!m_currentPlaylist) selectPlaylist(initialChoice(all));
         });
}

QFuture<void> HomeStateImpl::reloadEverything() {
    const QList<QFuture<void>> loads = {loadCategories(), loadSeriesLists(VodListFlags::all()),
                                        loadMovieLists(VodListFlags::all()), loadChannelRows()};
    return allDone(loads);
}

// The specific signal goes first; changed is the one the row models listen to for their rebuild.
void HomeStateImpl::notifyChanged(void (HomeStateImpl::*signal)()) {
    emit(this->*signal)();
    emit changed();
}

void HomeStateImpl::setSection(HomeScreenEnum section) {
    if (section == m_section) return;
    m_section = section;
    emit sectionChanged();
    emit changed();
}

// A burst of resizes ends in one update, with the last size, kWindowSizeDelay after the last call.
void HomeStateImpl::setWindowSize(WindowSize size) {
    // Replacing the handle cancels the pending update.
    m_pendingSize = m_clock.callAfter(kWindowSizeDelay, this, [this, size] {
        m_windowSize = size;
        emit windowSizeChanged();
        emit changed();
    });
}

// A stored playlist that no longer exists gives way to the first of the list; an empty list gives
// none.
std::optional<PlaylistInfo> HomeStateImpl::initialChoice(const QList<PlaylistInfo>& playlists) const {
    const auto stored = m_deps.preferences ? m_deps.preferences->latestSelectedPlaylist() : std::nullopt;
    if (stored) {
        for (const auto& playlist : playlists)
            if (playlist.id == *stored) return playlist;
    }
    if (!playlists.isEmpty()) return playlists.first();
    return std::nullopt;
}

// The list is stored before the selection, so listeners to currentPlaylistChanged already see the
// new playlists. If the current one has gone, the first takes its place, or none when the list is
// empty.
void HomeStateImpl::onPlaylists(const QList<PlaylistInfo>& playlists) {
    m_playlists = playlists;
    m_playlistsKnown = true;
    if (!m_currentPlaylist) {
        selectPlaylist(initialChoice(playlists));
    } else {
        const bool stillThere = std::any_of(playlists.begin(), playlists.end(),
                                            [&](const PlaylistInfo& p) { return p.id == m_currentPlaylist->id; });
        if (!stillThere) selectPlaylist(playlists.isEmpty() ? std::nullopt : std::optional(playlists.first()));
    }
    notifyChanged(&HomeStateImpl::playlistsChanged);
}

void HomeStateImpl::selectPlaylist(const std::optional<PlaylistInfo>& playlist) {
    const auto idOf = [](const std::optional<PlaylistInfo>& p) { return p ? std::optional(p->id) : std::nullopt; };
    if (idOf(m_currentPlaylist) == idOf(playlist)) return;
    // Has to be set before the refresh tick, because the loads the tick starts read the playlist
    // from here. With no playlist they clear their lists.
    m_currentPlaylist = playlist;
    notifyChanged(&HomeStateImpl::currentPlaylistChanged);
    m_refreshTick.push(m_clock.nowMs());
    if (m_deps.preferences) m_deps.preferences->saveLatestPlaylist(idOf(playlist));
}

// An unknown id leaves the selection as it is.
void HomeStateImpl::selectPlaylistById(const QString& playlistId) {
    for (const auto& playlist : m_playlists)
        if (playlist.id == playlistId) return selectPlaylist(playlist);
}

QFuture<void> HomeStateImpl::loadCategories() {
    // Taken before the early return, so that clearing the list also outdates a load still running
    // for the former playlist.
    const quint64 generation = nextGeneration(Categories);
    if (!m_currentPlaylist || !m_deps.categories) {
        m_categories.clear();
        notifyChanged(&HomeStateImpl::categoriesChanged);
        return QtFuture::makeReadyFuture();
    }
    QList<FutureResult<QList<Category>>> reads;
    for (CategoryType type : {CategoryType::live, CategoryType::movies, CategoryType::series})
        reads << m_deps.categories->categories(m_currentPlaylist->id, type);
    return mapFuture(allDone(reads), this, [this, reads, generation] {
        if (!isCurrent(Categories, generation)) return;
        QList<Category> visible;
        for (const auto& read : reads) {
            // Does not block: allDone has waited for all the reads. A type that failed is skipped
            // and the other two are still shown.
            const auto result = read.result();
            if (result.isFailure()) continue;
            // A category without visibility data counts as visible.
            for (const Category& category : result.value())
                if (!category.visibility || category.visibility->isVisible) visible << category;
        }
        m_categories = visible;
        notifyChanged(&HomeStateImpl::categoriesChanged);
    });
}

QFuture<void> HomeStateImpl::loadChannelRows() {
    const quint64 generation = nextGeneration(ChannelRows);
    if (!m_currentPlaylist || !m_deps.channels) {
        m_channelRows.clear();
        notifyChanged(&HomeStateImpl::channelRowsChanged);
        return QtFuture::makeReadyFuture();
    }
    return fold(m_deps.channels->liveFilters(m_currentPlaylist->id), this,
                [this, generation](const AppError&) {
                    // A failure clears the rows only if no newer load has begun; otherwise it
                    // would wipe out the newer rows.
                    if (!isCurrent(ChannelRows, generation)) return;
                    m_channelRows.clear();
                    notifyChanged(&HomeStateImpl::channelRowsChanged);
                },
                [this, generation](const QList<ChannelFilter>& filters) {
                    if (!isCurrent(ChannelRows, generation)) return;
                    QList<std::shared_ptr<ChannelsRow>> rows;
                    // Filters that hold a category get no row here. For the others, making the row
                    // already sends its channel request.
                    for (const auto& filter : filters)
                        if (!std::holds_alternative<Category>(filter)) rows << ChannelsRow::of(*m_deps.channels, filter);
                    m_channelRows = rows;
                    notifyChanged(&HomeStateImpl::channelRowsChanged);
                });
}

// Shared by movies and series. The slots are found by counting from first, so the ListSlot enum
// must keep trending, favourites, history and recent next to each other in this order for both
// kinds.
template <typename T>
QFuture<void> HomeStateImpl::loadVodLists(VodService<T>* service, VodLists<T>& lists, VodListFlags flags,
                                          ListSlot first, void (HomeStateImpl::*notify)()) {
    const ListSlot trendingSlot = first, favouritesSlot = ListSlot(first + 1), historySlot = ListSlot(first + 2),
                   recentSlot = ListSlot(first + 3);
    if (!m_currentPlaylist || !service) {
        // All four slots move on, so no answer still under way can refill the emptied lists.
        for (ListSlot slot : {trendingSlot, favouritesSlot, historySlot, recentSlot}) nextGeneration(slot);
        lists = VodLists<T>{};
        notifyChanged(notify);
        return QtFuture::makeReadyFuture();
    }
    // The lists load side by side; each is applied as it arrives, unless a newer load of it began.
    QList<QFuture<void>> steps;
    // Each list has its own slot, so reloading the favourites does not discard a history load in
    // progress.
    auto step = [&](bool wanted, ListSlot slot, FutureResult<QList<T>> (VodService<T>::*read)(),
                    QList<T> VodLists<T>::*list, std::function<QList<T>(QList<T>)> order) {
        if (!wanted) return;
        const quint64 generation = nextGeneration(slot);
        // lists is captured by reference and used after this method has returned, so it must be a
        // member of this object, as m_movies and m_series are.
        steps << mapFuture((service->*read)(), this,
                           [this, &lists, slot, generation, list, order, notify](const Result<QList<T>>& r) {
                               if (!isCurrent(slot, generation)) return;
                               // A failed read counts as an empty list and replaces what was
                               // shown.
                               lists.*list = order(r.getOrElse([] { return QList<T>(); }));
                               notifyChanged(notify);
                           });
    };
    step(flags.recentlyAdded, recentSlot, &VodService<T>::recentlyAdded, &VodLists<T>::recent,
         [](QList<T> items) { return newestFirst(std::move(items), [](const T& v) { return v.lastModificationDate; }); });
    step(flags.trending, trendingSlot, &VodService<T>::trending, &VodLists<T>::trending, [](QList<T> items) { return items; });
    step(flags.favourites, favouritesSlot, &VodService<T>::favorites, &VodLists<T>::favourites, [](QList<T> items) {
        // An item without favourite data gets date 0 and sorts behind the dated ones.
        return newestFirst(std::move(items), [](const T& v) { return v.favoriteData ? v.favoriteData->date : 0; });
    });
    step(flags.history, historySlot, &VodService<T>::history, &VodLists<T>::history,
         [](QList<T> items) { return newestFirst(std::move(items), historyDate<T>); });
    return allDone(steps);
}

QFuture<void> HomeStateImpl::loadMovieLists(VodListFlags flags) {
    return loadVodLists<Movie>(m_deps.movies.get(), m_movies, flags, MovieTrending, &HomeStateImpl::movieListsChanged);
}

QFuture<void> HomeStateImpl::loadSeriesLists(VodListFlags flags) {
    return loadVodLists<Series>(m_deps.series.get(), m_series, flags, SeriesTrending,
                                &HomeStateImpl::seriesListsChanged);
}

} // namespace vireo
