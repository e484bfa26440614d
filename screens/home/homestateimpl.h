#pragma once

#include "cloud/auth/authservice.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/reactive/clock.h"
#include "core/vod/vodservice.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homerows.h"
#include "ui/registrysingleton.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
#include <chrono>
#include <functional>
#include <memory>

namespace vireo {

// The lists of one content kind that the home pages draw.
template <typename T>
struct VodLists {
    QList<T> trending;
    QList<T> favourites;
    QList<T> history;
    QList<T> recent;
};

// Which lists of a kind a reload reads.
struct VodListFlags {
    bool trending = false;
    bool favourites = false;
    bool recentlyAdded = false;
    bool history = false;
    static VodListFlags all() { return {true, true, true, true}; }
};

// The application's home state. Every reload replaces its list by a new one; a reload that is no
// longer the newest of its list when it completes (the playlist changed meanwhile, or a newer
// reload started) is dropped, so a quick switch never shows the old playlist's rows.
class HomeStateImpl final : public HomeState, public RegistrySingleton<HomeStateImpl, HomeState> {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeState)
    QML_SINGLETON
    Q_PROPERTY(int currentSection READ currentSection WRITE setCurrentSection NOTIFY sectionChanged FINAL)
    Q_PROPERTY(QString currentPlaylistId READ currentPlaylistId NOTIFY currentPlaylistChanged FINAL)
    Q_PROPERTY(QString currentPlaylistName READ currentPlaylistName NOTIFY currentPlaylistChanged FINAL)
    Q_PROPERTY(bool hasPlaylists READ hasPlaylists NOTIFY playlistsChanged FINAL)
    Q_PROPERTY(bool playlistsKnown READ playlistsKnown NOTIFY playlistsChanged FINAL)
    // The base's window size again, so that the views' type information lists it.
    Q_PROPERTY(QSizeF windowSize READ windowSizeForViews NOTIFY windowSizeChanged FINAL)

public:
    // The sections for the views (QML enumeration values begin with a capital).
    enum Section {
        SectionHome = int(HomeScreenEnum::home),
        SectionLiveTv = int(HomeScreenEnum::liveTv),
        SectionCatchup = int(HomeScreenEnum::catchup),
        SectionMovies = int(HomeScreenEnum::movies),
        SectionSeries = int(HomeScreenEnum::series),
        SectionSearch = int(HomeScreenEnum::search),
        SectionSettings = int(HomeScreenEnum::settings)
    };
    Q_ENUM(Section)
    int currentSection() const { return int(m_section); }
    void setCurrentSection(int section) { setSection(HomeScreenEnum(section)); }

    // Quiet period before a window size is applied.
    static constexpr std::chrono::milliseconds kWindowSizeDelay{200};
    static constexpr std::chrono::milliseconds kAccountDebounce{2000};

    // What the home state reads and follows. Any member may be missing (tests of the section and
    // the window size); the lists then stay empty.
    struct Deps {
        std::shared_ptr<PlaylistService> playlists;
        std::shared_ptr<CategoryService> categories;
        std::shared_ptr<ChannelService> channels;
        std::shared_ptr<MovieService> movies;
        std::shared_ptr<SeriesService> series;
        std::shared_ptr<HomePreferences> preferences;
        std::shared_ptr<AuthService> auth;
        // Told of every settled account change (the live-update connection); may be empty.
        std::function<void(const std::optional<Account>&)> onAccount;
    };

    // Not default-constructible on purpose: QML must take the registry's object from create().
    explicit HomeStateImpl(Clock& clock, QObject* parent = nullptr);
    HomeStateImpl(Deps deps, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~HomeStateImpl() override;

    HomeScreenEnum section() const override { return m_section; }
    void setSection(HomeScreenEnum section) override;
    WindowSize windowSize() const override { return m_windowSize; }
    QSizeF windowSizeForViews() const { return QSizeF(m_windowSize.width, m_windowSize.height); }
    void setWindowSize(WindowSize size) override;

    Subject<qint64>& refreshTick() override { return m_refreshTick; }
    Subject<CategoryType>& playbackChanged() override { return m_playbackChanged; }
    Subject<CategoryType>& favouritesChanged() override { return m_favouritesChanged; }
    Subject<CategoryType>& visibilityChanged() override { return m_visibilityChanged; }
    Subject<std::optional<PlaylistInfo>>& playlistChanged() override { return m_playlistChanged; }

    const std::optional<PlaylistInfo>& currentPlaylist() const { return m_currentPlaylist; }
    const QList<PlaylistInfo>& playlists() const { return m_playlists; }
    // True once the first list of playlists arrived (before that the home shows nothing).
    bool playlistsKnown() const { return m_playlistsKnown; }
    QString currentPlaylistId() const { return m_currentPlaylist ? m_currentPlaylist->id : QString(); }
    QString currentPlaylistName() const { return m_currentPlaylist ? m_currentPlaylist->name : QString(); }
    bool hasPlaylists() const { return !m_playlists.isEmpty(); }
    MovieService* movieService() const { return m_deps.movies.get(); }
    SeriesService* seriesService() const { return m_deps.series.get(); }
    const QList<Category>& categories() const { return m_categories; }
    const VodLists<Movie>& movies() const { return m_movies; }
    const VodLists<Series>& series() const { return m_series; }
    const QList<std::shared_ptr<ChannelsRow>>& channelRows() const { return m_channelRows; }


    // Makes the playlist current (nothing when it is already); every list reloads.
    void selectPlaylist(const std::optional<PlaylistInfo>& playlist);
    Q_INVOKABLE void selectPlaylistById(const QString& playlistId);
    // Everything reloads (the end of the cloud sync).
    void refreshAll() { m_playlistChanged.push(std::nullopt); }

    // Every list (a playlist change, a selection); completes once all have been applied.
    QFuture<void> reloadEverything();
    // Reloads; each completes on this object's thread.
    QFuture<void> loadCategories();
    QFuture<void> loadChannelRows();
    QFuture<void> loadMovieLists(VodListFlags flags);
    QFuture<void> loadSeriesLists(VodListFlags flags);

signals:
    void currentPlaylistChanged();
    void playlistsChanged();
    void categoriesChanged();
    void channelRowsChanged();
    void movieListsChanged();
    void seriesListsChanged();

private:
    // One counter per list: a load keeps the value it started with and is applied only while
    // that value is still the newest.
    enum ListSlot { Categories, ChannelRows, MovieTrending, MovieFavourites, MovieHistory, MovieRecent,
                    SeriesTrending, SeriesFavourites, SeriesHistory, SeriesRecent, SlotCount };

    void start();
    void onPlaylists(const QList<PlaylistInfo>& playlists);
    std::optional<PlaylistInfo> initialChoice(const QList<PlaylistInfo>& playlists) const;
    quint64 nextGeneration(ListSlot slot) { return ++m_generation[slot]; }
    bool isCurrent(ListSlot slot, quint64 generation) const { return m_generation[slot] == generation; }
    template <typename T>
    QFuture<void> loadVodLists(VodService<T>* service, VodLists<T>& lists, VodListFlags flags, ListSlot first,
                               void (HomeStateImpl::*notify)());
    void notifyChanged(void (HomeStateImpl::*signal)());

    Clock& m_clock;
    Deps m_deps;
    HomeScreenEnum m_section = HomeScreenEnum::home;
    WindowSize m_windowSize;
    TimerHandle m_pendingSize;
    Subject<qint64> m_refreshTick;
    Subject<CategoryType> m_playbackChanged;
    Subject<CategoryType> m_favouritesChanged;
    Subject<CategoryType> m_visibilityChanged;
    Subject<std::optional<PlaylistInfo>> m_playlistChanged;
    std::optional<PlaylistInfo> m_currentPlaylist;
    QList<PlaylistInfo> m_playlists;
    bool m_playlistsKnown = false;
    QList<Category> m_categories;
    VodLists<Movie> m_movies;
    VodLists<Series> m_series;
    QList<std::shared_ptr<ChannelsRow>> m_channelRows;
    quint64 m_generation[SlotCount] = {};
    std::shared_ptr<Observable<QList<PlaylistInfo>>> m_playlistStream;
    std::unique_ptr<Observable<std::optional<Account>>> m_accountDebounced;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
