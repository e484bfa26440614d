#pragma once

#include "core/channels/nowplayingcache.h"
#include "core/store/realm.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

namespace vireo {

// One answer of the refresher: the programmes on air and the guide source of every playlist.
struct NowPlayingAnswer {
    NowPlayingCache::PlaylistSources playlistSources;
    NowPlayingCache::Programmes programmes;
};

// Reads, on the calling thread, the programme on air at nowMs of every stored guide source (each
// source moved by its offset) and the guide source of every playlist. Throws on store errors.
NowPlayingAnswer readNowPlaying(Realm& data, Realm& guide, qint64 nowMs);

// The "Epg refresher": ticks at once and then every period on its own thread, opening both stores
// for each tick; an error of a tick is logged and answered with empty maps.
class NowPlayingRefresher : public QObject {
    Q_OBJECT
public:
    struct Stores {
        std::optional<StoreConfig> data;  // dataStoreConfig() when none
        std::optional<StoreConfig> guide; // epgStoreConfig() when none
    };
    NowPlayingRefresher(Stores stores, std::chrono::milliseconds period);

public slots:
    void start();
    void tick();

signals:
    void answered(const vireo::NowPlayingAnswer& answer);

private:
    Stores m_stores;
    QTimer m_timer{this}; // a child, so it moves to the worker thread with its owner
};

// Owns the now-playing cache of the main worker and the refresher thread that fills it every
// 5 minutes, for the life of the process. The cache is replaced whole at each answer, on the
// thread that made this object.
class WatchEpgWorker : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::minutes kPeriod{5};

    // startRefresher false (other workers): the cache stays empty and no thread starts.
    explicit WatchEpgWorker(bool startRefresher, NowPlayingRefresher::Stores stores = {},
                            std::chrono::milliseconds period = kPeriod, QObject* parent = nullptr);
    ~WatchEpgWorker() override;

    std::shared_ptr<NowPlayingCache> cache() const { return m_cache; }
    bool isRunning() const { return m_thread.isRunning(); }
    // Asks the refresher for a tick now (tests, and after an import).
    void refreshNow();

signals:
    void nowPlayingChanged();

private:
    void onNowPlaying(const NowPlayingAnswer& answer);

    std::shared_ptr<NowPlayingCache> m_cache = std::make_shared<NowPlayingCache>();
    QThread m_thread;
    NowPlayingRefresher* m_refresher = nullptr;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::NowPlayingAnswer)
