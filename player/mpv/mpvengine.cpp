/*
 * Runs a libmpv core on a dedicated thread, where a worker object makes the calls and reads the
 * events. Calls from other threads are queued to the worker; libmpv's wakeup callback queues a
 * drain in the same way, and the drain turns events into signals. Each opened address gets a
 * caller-given generation, tied to libmpv's playlist entry id, so late events of an earlier file
 * are dropped. The handle is shared under a mutex, while the worker's own maps and flags stay on
 * its thread and need no lock.
 */
#include "player/mpv/mpvengine.h"

#include "core/log.h"

#include <QAtomicInt>
#include <QMap>
#include <mpv/client.h>

namespace vireo {

namespace {
const Logger& engineLog() {
    static const Logger logger(QStringLiteral("MpvEngine"));
    return logger;
}

// The format asked for here is the one handleEvent sees in the report, and it decides how the data
// pointer is cast.
struct Observed {
    const char* name;
    mpv_format format;
};

// Every engine value the player reads, plus "idle-active" for readiness.
constexpr Observed kObserved[] = {
    {"pause", MPV_FORMAT_FLAG},
    {"eof-reached", MPV_FORMAT_FLAG},
    {"time-pos", MPV_FORMAT_DOUBLE},
    {"duration", MPV_FORMAT_DOUBLE},
    {"demuxer-cache-time", MPV_FORMAT_DOUBLE},
    {"paused-for-cache", MPV_FORMAT_FLAG},
    {"core-idle", MPV_FORMAT_FLAG},
    {"volume", MPV_FORMAT_DOUBLE},
    {"speed", MPV_FORMAT_DOUBLE},
    {"track-list", MPV_FORMAT_NODE},
    {"video-out-params", MPV_FORMAT_NODE},
    {"sub-text", MPV_FORMAT_NODE},
    {"secondary-sub-text", MPV_FORMAT_NODE},
    {"idle-active", MPV_FORMAT_FLAG},
};

// The list is comma-separated, so the protocols, which contain commas themselves, stand in
// brackets to stay one value:
// "…,allowed_extensions=ALL,protocol_whitelist=[tcp,tls,http,https,crypto,data]".
QString lavfOptions() {
    const QStringList protocols{QStringLiteral("tcp"), QStringLiteral("tls"), QStringLiteral("http"),
                                QStringLiteral("https"), QStringLiteral("crypto"), QStringLiteral("data")};
    return QStringList{QStringLiteral("seg_max_retry=5"), QStringLiteral("strict=experimental"),
                       QStringLiteral("allowed_extensions=ALL"),
                       QStringLiteral("protocol_whitelist=[") + protocols.join(QLatin1Char(',')) + QLatin1Char(']')}
        .join(QLatin1Char(','));
}
} // namespace

class MpvEngineWorker : public QObject {
public:
    explicit MpvEngineWorker(MpvEngine* engine) : m_engine(engine) {}

    // The handle is published only after configure succeeds, so other threads never get a
    // half-configured core. If configure throws, the local pointer is the last holder and the core
    // is destroyed.
    void setUp() {
        try {
            auto handle = std::make_shared<MpvHandle>();
            configure(*handle);
            {
                QMutexLocker lock(&m_engine->m_mutex);
                m_engine->m_handle = handle;
            }
            // Set after publishing, because drain takes the handle from the engine and would find
            // null before that.
            mpv_set_wakeup_callback(handle->get(), &MpvEngineWorker::wakeup, this);
            emit m_engine->setupFinished(QString());
            // Fetches what was queued during configure; as setupFinished was emitted first, the
            // first property reports come after it.
            drain();
        } catch (const AppError& error) {
            engineLog().error(error.message());
            emit m_engine->setupFinished(error.message());
        }
    }

    // Takes the handle out under the lock but lets go of it outside, so a slow teardown of the
    // core does not block handle(). The callback is cleared because another holder may keep the
    // core alive, and it would still carry a pointer to this worker.
    void shutDown() {
        MpvHandlePtr handle;
        {
            QMutexLocker lock(&m_engine->m_mutex);
            handle.swap(m_engine->m_handle);
        }
        if (handle) mpv_set_wakeup_callback(handle->get(), nullptr, nullptr);
    }

    // Runs on the engine thread without returning to the event loop, so the events it causes are
    // handled only after the new generation is recorded.
    void open(quint64 generation, const QString& address, const QStringList& headers, MpvHandle& h) {
        // Stored before loading, since the on_load hook looks the headers up by this address.
        m_headers.insert(address, headers);
        h.commandString(QStringLiteral("stop"));
        h.commandString(QStringLiteral("playlist-clear"));
        h.commandString(QStringLiteral("playlist-play-index none"));
        if (!h.getFlag(QStringLiteral("pause"))) h.commandString(QStringLiteral("cycle pause"));
        // "append" adds the entry without starting it, which leaves time to read its id from the
        // reply and record it before playback begins.
        const QVariant reply = h.command({QStringLiteral("loadfile"), address, QStringLiteral("append")});
        const qint64 entry = reply.toMap().value(QStringLiteral("playlist_entry_id"), -1).toLongLong();
        // With the old entry gone from the map, the end event that "stop" causes finds generation
        // 0 and is not passed on.
        m_generations.clear();
        m_generations.insert(entry, generation);
        // The list was emptied above, so the new entry has index 0; selecting it starts the load.
        h.setPropertyInt64(QStringLiteral("playlist-pos"), 0);
    }

    // Later events of the entry then map to generation 0 and emit no file signals.
    void forgetGeneration() { m_generations.clear(); }

private:
    void configure(MpvHandle& h) {
        // Set before mpv_initialize and turned back to "auto" at the end of configure, so no video
        // track is picked until the output is chosen.
        h.setOption(QStringLiteral("vid"), QStringLiteral("no"));
        if (int code = mpv_initialize(h.get()); code < 0) throwMpvError(code, QStringLiteral("Starting the media engine"));

        // The two demuxer limits are 128 MiB each (128 × 1024 × 1024 = 134217728), one for data
        // ahead and one for data already played.
        const QList<QPair<QString, QString>> properties{
            {QStringLiteral("idle"), QStringLiteral("yes")},
            {QStringLiteral("pause"), QStringLiteral("yes")},
            {QStringLiteral("keep-open"), QStringLiteral("yes")},
            {QStringLiteral("audio-display"), QStringLiteral("no")},
            {QStringLiteral("network-timeout"), QStringLiteral("5")},
            {QStringLiteral("subs-fallback"), QStringLiteral("yes")},
            {QStringLiteral("subs-with-matching-audio"), QStringLiteral("yes")},
            {QStringLiteral("osc"), QStringLiteral("no")},
            {QStringLiteral("osd-level"), QStringLiteral("0")},
            {QStringLiteral("title"), QStringLiteral("Vireo")},
            {QStringLiteral("demuxer-max-bytes"), QString::number(134217728)},
            {QStringLiteral("demuxer-max-back-bytes"), QString::number(134217728)},
            {QStringLiteral("vo"), QStringLiteral("null")},
            {QStringLiteral("demuxer-lavf-o"), lavfOptions()},
            {QStringLiteral("sub-ass"), QStringLiteral("no")},
            {QStringLiteral("sub-visibility"), QStringLiteral("no")},
            {QStringLiteral("secondary-sub-visibility"), QStringLiteral("no")},
        };
        for (const auto& [name, value] : properties) {
            try {
                h.setPropertyString(name, value);
            } catch (const AppError& error) {
                // Not every engine release knows every option (0.35 has no "subs-fallback").
                if (name != QLatin1String("subs-fallback")) throw;
                engineLog().debug(error.message());
            }
        }
        // All are observed with id 0, so reports are told apart by name.
        for (const auto& o : kObserved)
            if (int code = mpv_observe_property(h.get(), 0, o.name, o.format); code < 0)
                throwMpvError(code, QStringLiteral("Observing ") + QString::fromUtf8(o.name));
        if (int code = mpv_request_log_messages(h.get(), "warn"); code < 0) throwMpvError(code, QStringLiteral("Log messages"));
        // Once added, a hook halts the load or unload until mpv_hook_continue is called, which
        // handleHook does.
        for (const char* hook : {"on_load", "on_unload"})
            if (int code = mpv_hook_add(h.get(), 0, hook, 0); code < 0)
                throwMpvError(code, QStringLiteral("Hook ") + QString::fromUtf8(hook));

        const bool render = m_engine->m_options.renderOutput;
        h.setPropertyString(QStringLiteral("vo"), render ? QStringLiteral("libmpv") : QStringLiteral("null"));
        h.setPropertyString(QStringLiteral("hwdec"), QStringLiteral("auto"));
        h.setPropertyString(QStringLiteral("vid"), QStringLiteral("auto"));
        // Applied last, so an extra property overrides the value set for the same name above.
        for (const auto& [name, value] : m_engine->m_options.extraProperties) h.setPropertyString(name, value);
        if (!render) m_engine->m_output->setAttached(true);
    }

    // libmpv may call this from any of its threads and forbids calls back into its API here, so it
    // only queues a drain. The flag merges bursts: ten wakeups before the drain runs queue one
    // call.
    static void wakeup(void* self) {
        auto* worker = static_cast<MpvEngineWorker*>(self);
        if (worker->m_wakeupPending.testAndSetOrdered(0, 1))
            QMetaObject::invokeMethod(worker, [worker] { worker->drain(); }, Qt::QueuedConnection);
    }

    void drain() {
        // Cleared before reading: an event that arrives during the loop can then queue another
        // drain. Cleared afterwards, a wakeup between the last read and the clearing would be
        // lost.
        m_wakeupPending.storeRelease(0);
        // The copy keeps the core alive through the loop. A drain still queued after shutDown
        // finds null and ends.
        auto handle = m_engine->handle();
        if (!handle) return;
        for (;;) {
            // A timeout of 0 returns at once, with MPV_EVENT_NONE when the queue is empty. The
            // event's data is valid only until the next call, so handleEvent copies what it emits.
            mpv_event* event = mpv_wait_event(handle->get(), 0);
            if (event->event_id == MPV_EVENT_NONE) break;
            handleEvent(*handle, event);
            if (event->event_id == MPV_EVENT_SHUTDOWN) break;
        }
    }

    // 0 stands for an unknown entry, so a generation passed to open must not be 0 or its file
    // signals are dropped.
    quint64 generationOf(qint64 entry) const { return m_generations.value(entry, 0); }

    void handleEvent(MpvHandle& h, mpv_event* event) {
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            auto* p = static_cast<mpv_event_property*>(event->data);
            // Stays invalid when libmpv reports the property without a value, as it does while the
            // property is unavailable.
            QVariant value;
            if (p->format == MPV_FORMAT_FLAG) value = *static_cast<int*>(p->data) != 0;
            else if (p->format == MPV_FORMAT_DOUBLE) value = *static_cast<double*>(p->data);
            else if (p->format == MPV_FORMAT_NODE) value = nodeToVariant(static_cast<mpv_node*>(p->data));
            const QString name = QString::fromUtf8(p->name);
            // With no renderer to draw a picture, the first non-empty video parameters count as a
            // rendered frame.
            if (!m_engine->m_options.renderOutput && name == QLatin1String("video-out-params") &&
                !value.toMap().isEmpty())
                m_engine->m_output->frameRendered();
            emit m_engine->propertyChanged(name, value);
            // A video track that goes away (its decoder failed) leaves nothing to wait for.
            if (name == QLatin1String("track-list") && m_loaded)
                if (quint64 g = generationOf(m_currentEntry)) emit m_engine->fileLoaded(g, hasVideo(value));
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            auto* m = static_cast<mpv_event_log_message*>(event->data);
            emit m_engine->logMessage(QString::fromUtf8(m->prefix), QString::fromUtf8(m->level),
                                      QString::fromUtf8(m->text).trimmed());
            break;
        }
        case MPV_EVENT_HOOK: handleHook(h, static_cast<mpv_event_hook*>(event->data)); break;
        case MPV_EVENT_START_FILE: {
            auto* s = static_cast<mpv_event_start_file*>(event->data);
            m_currentEntry = s->playlist_entry_id;
            // Until the file is loaded, track-list reports must not lead to fileLoaded.
            m_loaded = false;
            if (quint64 g = generationOf(m_currentEntry)) {
                m_engine->m_output->arm(g);
                emit m_engine->fileStarted(g);
            }
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            m_loaded = true;
            // This event carries no entry id, so the one kept from the start event is used. The
            // tracks are read directly, as their property report may still be on its way.
            if (quint64 g = generationOf(m_currentEntry)) emit m_engine->fileLoaded(g, hasVideo(trackList(h)));
            break;
        case MPV_EVENT_END_FILE: {
            auto* e = static_cast<mpv_event_end_file*>(event->data);
            // The end event names its own entry, so an older file's end is not taken for that of
            // the current one.
            if (quint64 g = generationOf(e->playlist_entry_id)) emit m_engine->fileEnded(g, e->reason, e->error);
            break;
        }
        default: break;
        }
    }

    // A failed read gives an invalid value, which hasVideo treats as no tracks.
    static QVariant trackList(MpvHandle& h) {
        try {
            return h.getNode(QStringLiteral("track-list"));
        } catch (const AppError&) {
            return {};
        }
    }

    // Counts only a selected video track that is not cover art: a song with an embedded picture
    // has a "video" track with "albumart" set and gives false.
    static bool hasVideo(const QVariant& tracks) {
        for (const auto& t : tracks.toList()) {
            const auto m = t.toMap();
            if (m.value(QStringLiteral("type")) == QLatin1String("video") && m.value(QStringLiteral("selected")).toBool() &&
                !m.value(QStringLiteral("albumart")).toBool())
                return true;
        }
        return false;
    }

    // Errors are caught and logged here, because the hook must be continued whatever happens;
    // otherwise libmpv would wait and the file would never load or unload.
    void handleHook(MpvHandle& h, mpv_event_hook* hook) {
        const QString name = QString::fromUtf8(hook->name);
        try {
            if (name == QLatin1String("on_load")) {
                const QString path = h.getString(QStringLiteral("path"));
                // The path must equal the opened address exactly; without a match the header
                // property is left as it is.
                if (auto it = m_headers.constFind(path); it != m_headers.constEnd())
                    h.setPropertyStringList(QStringLiteral("http-header-fields"), *it);
            } else if (name == QLatin1String("on_unload")) {
                // Emptied so that the next file does not inherit these headers.
                h.setPropertyStringList(QStringLiteral("http-header-fields"), {});
            }
        } catch (...) {
            engineLog().error(name + QStringLiteral(": ") + AppError::from(std::current_exception()).message());
        }
        mpv_hook_continue(h.get(), hook->id);
    }

    MpvEngine* m_engine;
    // 1 from the first wakeup until the drain it queued begins.
    QAtomicInt m_wakeupPending = 0;
    QHash<QString, QStringList> m_headers;
    // Playlist entry id to generation; open clears it before inserting, so it holds at most one
    // pair.
    QHash<qint64, quint64> m_generations;
    qint64 m_currentEntry = -1;
    bool m_loaded = false;
};

// The worker has no parent, since Qt cannot move a child object to another thread; it is deleted
// when the thread finishes instead. The core does not exist until start().
MpvEngine::MpvEngine(MpvEngineOptions options, std::shared_ptr<MpvVideoOutput> output, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_output(std::move(output)) {
    m_thread.setObjectName(QStringLiteral("mpv"));
    m_worker = new MpvEngineWorker(this);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

// Blocks until the worker has dropped the handle, after the calls queued earlier, and then until
// the thread ends, since the worker uses this object's members. It must not run on the engine
// thread, where the blocking call would wait for itself.
MpvEngine::~MpvEngine() {
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->shutDown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void MpvEngine::start() {
    post([this] { m_worker->setUp(); });
}

MpvHandlePtr MpvEngine::handle() const {
    QMutexLocker lock(&m_mutex);
    return m_handle;
}

// Queued even when called on the engine thread, so fn never runs inside the caller and the order
// of calls is kept.
void MpvEngine::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(m_worker, std::move(fn), Qt::QueuedConnection);
}

// The arguments are captured by value because the call runs later. Without a handle, run gives a
// failure and the worker's open is not reached.
QFuture<Result<Unit>> MpvEngine::open(quint64 generation, const QString& address, const QStringList& headers) {
    return run<Unit>([this, generation, address, headers](MpvHandle& h) {
        m_worker->open(generation, address, headers, h);
        return Unit{};
    });
}

// Queued like open, so it cannot overtake an open requested before it.
void MpvEngine::forgetGeneration() {
    post([this] { m_worker->forgetGeneration(); });
}

} // namespace vireo
