#include "sources/nowplaying/watchepgworker.h"

#include "core/apperror.h"
#include "core/epg/epgprograms.h"
#include "core/log.h"
#include "core/store/classes.h"
#include "core/store/storefiles.h"

#include <QDateTime>

namespace vireo {
namespace {

// The row of each guide key of a source on air at second t: the latest-started programme that
// still runs. Rather than scan every row of the source, it walks the source's guide keys on the
// (source_id, epg_id, start) index and, per key, steps back from t until a programme runs; with
// a guide that covers now that is the first step, also when longer programmes overlap later ones.
Query onAirQuery(const QString& sourceId, qint64 t) {
    static const QString condition = QStringLiteral(
        "rowid IN (WITH RECURSIVE k(e) AS ("
        "SELECT MIN(\"epg_id\") FROM \"RealmEpg\" WHERE \"source_id\" = ?1 "
        "UNION ALL SELECT (SELECT MIN(\"epg_id\") FROM \"RealmEpg\" WHERE \"source_id\" = ?1 AND \"epg_id\" > k.e) "
        "FROM k WHERE k.e IS NOT NULL) "
        "SELECT (SELECT rowid FROM \"RealmEpg\" WHERE \"source_id\" = ?1 AND \"epg_id\" = k.e "
        "AND \"start_seconds_utc\" <= ?2 AND \"end_seconds_utc\" > ?2 "
        "ORDER BY \"start_seconds_utc\" DESC LIMIT 1) FROM k WHERE k.e IS NOT NULL)");
    return Query(condition, {sourceId, t});
}

} // namespace

NowPlayingAnswer readNowPlaying(Realm& data, Realm& guide, qint64 nowMs) {
    NowPlayingAnswer answer;
    for (const auto& playlist : data.all<RealmPlaylist>()) answer.playlistSources.insert(playlist.id, playlist.epg_source);
    for (const auto& source : data.all<RealmEpgSource>()) {
        const std::chrono::milliseconds offset = std::chrono::minutes(source.offset_minutes);
        const qint64 t = (nowMs - offset.count()) / 1000;
        auto& programmes = answer.programmes[source.id];
        for (const auto& row : guide.objects<RealmEpg>(onAirQuery(source.id, t)))
            programmes.insert(row.epg_id, epgProgramFromRealm(row, offset));
    }
    return answer;
}

NowPlayingRefresher::NowPlayingRefresher(Stores stores, std::chrono::milliseconds period)
    : m_stores(std::move(stores)) {
    m_timer.setInterval(period);
    connect(&m_timer, &QTimer::timeout, this, &NowPlayingRefresher::tick);
}

void NowPlayingRefresher::start() {
    m_timer.start();
    tick();
}

void NowPlayingRefresher::tick() {
    NowPlayingAnswer answer;
    std::unique_ptr<Realm> guide;
    try {
        guide = Realm::open(m_stores.guide ? *m_stores.guide : epgStoreConfig());
        auto data = Realm::open(m_stores.data ? *m_stores.data : dataStoreConfig());
        answer = readNowPlaying(*data, *guide, QDateTime::currentMSecsSinceEpoch());
        data->close();
    } catch (...) {
        appLogger().error(AppError::from(std::current_exception()).message());
        answer = {};
    }
    if (guide) guide->close();
    emit answered(answer);
}

WatchEpgWorker::WatchEpgWorker(bool startRefresher, NowPlayingRefresher::Stores stores,
                               std::chrono::milliseconds period, QObject* parent)
    : QObject(parent) {
    if (!startRefresher) return;
    qRegisterMetaType<NowPlayingAnswer>();
    m_thread.setObjectName(QStringLiteral("Epg refresher"));
    m_refresher = new NowPlayingRefresher(std::move(stores), period);
    m_refresher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_refresher, &QObject::deleteLater);
    // Subscribed before the refresher can answer.
    connect(m_refresher, &NowPlayingRefresher::answered, this, &WatchEpgWorker::onNowPlaying);
    connect(&m_thread, &QThread::started, m_refresher, &NowPlayingRefresher::start);
    m_thread.start();
}

WatchEpgWorker::~WatchEpgWorker() {
    m_thread.quit();
    m_thread.wait();
}

void WatchEpgWorker::refreshNow() {
    if (m_refresher) QMetaObject::invokeMethod(m_refresher, &NowPlayingRefresher::tick, Qt::QueuedConnection);
}

void WatchEpgWorker::onNowPlaying(const NowPlayingAnswer& answer) {
    m_cache->replace(answer.playlistSources, answer.programmes);
    emit nowPlayingChanged();
}

} // namespace vireo
