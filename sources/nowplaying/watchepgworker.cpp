/*
 * Keeps a cache of the programmes on air up to date from a background thread. The worker object
 * starts the thread, whose refresher opens both stores at each tick, reads one answer and emits
 * it. The signal crosses back to the worker's thread, where the cache is replaced and
 * nowPlayingChanged is emitted. The stores are used only on the refresher thread and the cache is
 * written only on the worker's, so the answer is all that passes between them.
 */
#include "sources/nowplaying/watchepgworker.h"

#include "core/apperror.h"
#include "core/epg/epgprograms.h"
#include "core/log.h"
#include "core/store/classes.h"
#include "core/store/storefiles.h"

#include <QDateTime>

namespace vireo {
namespace {

// The rows of a source on air at second t, one per guide key: the latest-started programme that
// still runs. It walks the source's guide keys on the guide store's clustered key (source, key,
// start) and per key seeks to the last programme started by t, stepping back only past
// programmes that have ended (a longer one may still run under later, shorter ones).
QList<RealmEpg> readOnAir(Realm& guide, const QString& sourceId, qint64 t) {
    const ClassMapping& m = RealmEpg::guideStoreMapping();
    // The recursive part jumps from one guide key to the next larger one, and MIN gives NULL after
    // the last, which ends it; that NULL row matches nothing in the join. With programmes 100 to
    // 500 and 200 to 250 under one key, t = 300 passes over the second, which has ended, and picks
    // the first. An end equal to t counts as ended.
    static const QString sql = QStringLiteral(
        "WITH RECURSIVE k(e) AS ("
        "SELECT MIN(\"epg_id\") FROM \"RealmEpg\" WHERE \"source_id\" = ?1 "
        "UNION ALL SELECT (SELECT MIN(\"epg_id\") FROM \"RealmEpg\" WHERE \"source_id\" = ?1 AND \"epg_id\" > k.e) "
        "FROM k WHERE k.e IS NOT NULL) "
        "SELECT %1 FROM k CROSS JOIN \"RealmEpg\" ON \"source_id\" = ?1 AND \"epg_id\" = k.e "
        "AND \"start_seconds_utc\" = (SELECT p.\"start_seconds_utc\" FROM \"RealmEpg\" AS p "
        "WHERE p.\"source_id\" = ?1 AND p.\"epg_id\" = k.e AND p.\"start_seconds_utc\" <= ?2 "
        "AND p.\"end_seconds_utc\" > ?2 ORDER BY p.\"start_seconds_utc\" DESC LIMIT 1)")
                                  .arg(m.selectColumns);
    QList<RealmEpg> rows;
    guide.forEachRow(sql, {sourceId, t}, [&](sqlite3_stmt* s) {
        RealmEpg& row = rows.emplace_back();
        // Field columns start at 1, and a field may span several, so the index moves by each
        // field's own column count.
        int column = 1;
        for (const store::FieldIO& f : m.fields) {
            f.read(s, column, &row);
            column += int(f.columns.size());
        }
    });
    return rows;
}

} // namespace

NowPlayingAnswer readNowPlaying(Realm& data, Realm& guide, qint64 nowMs) {
    NowPlayingAnswer answer;
    for (const auto& playlist : data.all<RealmPlaylist>()) answer.playlistSources.insert(playlist.id, playlist.epg_source);
    for (const auto& source : data.all<RealmEpgSource>()) {
        const std::chrono::milliseconds offset = std::chrono::minutes(source.offset_minutes);
        // The clock is moved back instead of moving each stored row: with an offset of 60 minutes,
        // 10:00 looks for what is stored as on air at 09:00.
        const qint64 t = (nowMs - offset.count()) / 1000;
        // Makes the source's entry even when nothing is on air, so it then has an empty map.
        auto& programmes = answer.programmes[source.id];
        for (const auto& row : readOnAir(guide, source.id, t))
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
    // Runs on the refresher's thread, since a QTimer can only be started from the thread it lives
    // in. The direct tick spares the first answer a full period of waiting.
    m_timer.start();
    tick();
}

void NowPlayingRefresher::tick() {
    NowPlayingAnswer answer;
    // Declared outside the try so that the guide store is closed after a failed read too.
    std::unique_ptr<Realm> guide;
    try {
        guide = Realm::open(m_stores.guide ? *m_stores.guide : epgStoreConfig());
        auto data = Realm::open(m_stores.data ? *m_stores.data : dataStoreConfig());
        answer = readNowPlaying(*data, *guide, QDateTime::currentMSecsSinceEpoch());
        data->close();
    } catch (...) {
        appLogger().error(AppError::from(std::current_exception()).message());
        // Drops anything already read, so a failed tick empties the cache instead of leaving old
        // programmes in it.
        answer = {};
    }
    if (guide) guide->close();
    emit answered(answer);
}

WatchEpgWorker::WatchEpgWorker(bool startRefresher, NowPlayingRefresher::Stores stores,
                               std::chrono::milliseconds period, QObject* parent)
    : QObject(parent) {
    if (!startRefresher) return;
    // Needed for the answer to be queued between threads as a signal argument.
    qRegisterMetaType<NowPlayingAnswer>();
    m_thread.setObjectName(QStringLiteral("Epg refresher"));
    m_refresher = new NowPlayingRefresher(std::move(stores), period);
    // The refresher has no parent because Qt refuses to move an object that has one; the finished
    // signal below deletes it instead.
    m_refresher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_refresher, &QObject::deleteLater);
    // Subscribed before the refresher can answer.
    connect(m_refresher, &NowPlayingRefresher::answered, this, &WatchEpgWorker::onNowPlaying);
    connect(&m_thread, &QThread::started, m_refresher, &NowPlayingRefresher::start);
    m_thread.start();
}

WatchEpgWorker::~WatchEpgWorker() {
    m_thread.quit();
    // Waits for a tick in progress, because destroying a QThread that still runs aborts the
    // process. With no thread started it returns at once.
    m_thread.wait();
}

void WatchEpgWorker::refreshNow() {
    // Queued so that the tick runs on the refresher's thread; the timer's own rhythm is unchanged.
    if (m_refresher) QMetaObject::invokeMethod(m_refresher, &NowPlayingRefresher::tick, Qt::QueuedConnection);
}

void WatchEpgWorker::onNowPlaying(const NowPlayingAnswer& answer) {
    // Replaced before the signal, so listeners that read the cache find the new answer.
    m_cache->replace(answer.playlistSources, answer.programmes);
    emit nowPlayingChanged();
}

} // namespace vireo
