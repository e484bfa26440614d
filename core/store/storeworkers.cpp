#include "core/store/storeworkers.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/store/checkpointer.h"
#include "core/store/fileidentity.h"
#include "core/store/storefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <map>
#include <vector>

namespace vireo {
namespace {

QString canonicalPath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// One long-lived thread and the connections it opened; they are used and closed only there.
class StoreThread {
public:
    // A writer's connections leave copying the write-ahead log back to the checkpointer, when
    // their store asks for it.
    StoreThread(const QString& name, bool writer) : m_writer(writer) {
        m_thread.setObjectName(name);
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    ~StoreThread() {
        if (!m_thread.isRunning()) return;
        end();
        m_thread.wait();
    }

    int pending() const { return m_pending.load(); }
    bool isFinished() const { return m_thread.isFinished(); }

    void post(std::optional<StoreConfig> store, QString path, StoreWorkers::Work work, std::function<void()> done) {
        ++m_pending;
        QMetaObject::invokeMethod(
            m_context,
            [this, store = std::move(store), path = std::move(path), work = std::move(work), done = std::move(done)] {
                Realm* realm = nullptr;
                std::exception_ptr openError;
                try {
                    realm = connection(store, path);
                } catch (...) {
                    openError = std::current_exception();
                }
                work(realm, openError);
                --m_pending;
                if (done) done();
            },
            Qt::QueuedConnection);
    }

    // After the work already posted: closes every connection and ends the thread.
    void end() {
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                for (auto& [path, c] : m_connections) c.realm->close();
                m_connections.clear();
                delete m_context;
                m_thread.quit();
            },
            Qt::QueuedConnection);
    }

private:
    struct Connection {
        std::unique_ptr<Realm> realm;
        FileIdentity file;
    };

    Realm* connection(const std::optional<StoreConfig>& store, const QString& path) {
        // A connection to a file that was removed or replaced since (the store of an earlier test,
        // a guide store created anew) is closed rather than used.
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (it->second.file == fileIdentity(it->first)) {
                ++it;
            } else {
                it->second.realm->close();
                it = m_connections.erase(it);
            }
        }
        if (auto it = m_connections.find(path); it != m_connections.end()) return it->second.realm.get();
        StoreConfig config = store ? *store : dataStoreConfig();
        if (!store) config.path = path;
        auto realm = Realm::open(config, Realm::LayoutCheck::OncePerProcess);
        if (m_writer && config.checkpointsAside) realm->handOffCheckpoints([path] { return Checkpointer::request(path); });
        Realm* open = realm.get();
        m_connections.emplace(path, Connection{std::move(realm), fileIdentity(path)});
        return open;
    }

    const bool m_writer;
    QThread m_thread;
    QObject* m_context;
    std::atomic<int> m_pending{0};
    std::map<QString, Connection> m_connections;
};

struct Workers {
    std::vector<std::unique_ptr<StoreThread>> readers;
    QMutex mutex; // writers, retired, stopped
    std::map<QString, std::unique_ptr<StoreThread>> writers;
    std::vector<std::unique_ptr<StoreThread>> retired;
    bool stopped = false;
};

Workers& workers();

// At the end of the application: every thread finishes its work and closes its connections.
void stopWorkers() {
    Workers& w = workers();
    std::vector<std::unique_ptr<StoreThread>> readers, retired;
    std::map<QString, std::unique_ptr<StoreThread>> writers;
    {
        QMutexLocker lock(&w.mutex);
        w.stopped = true;
        readers.swap(w.readers);
        writers.swap(w.writers);
        retired.swap(w.retired);
    }
    // Destroyed here, outside the lock: each waits for the work of its thread.
    readers.clear();
    writers.clear();
    retired.clear();
    Checkpointer::stop();
}

Workers& workers() {
    static Workers* w = [] {
        auto* made = new Workers;
        for (int i = 0; i < StoreWorkers::kReaders; ++i)
            made->readers.push_back(std::make_unique<StoreThread>(QStringLiteral("Store reader %1").arg(i + 1), false));
        if (QCoreApplication::instance()) qAddPostRoutine(&stopWorkers);
        return made;
    }();
    return *w;
}

StoreThread& readerFor(Workers& w, int pinned) {
    if (pinned >= 0) return *w.readers[size_t(pinned % StoreWorkers::kReaders)];
    // The first idle reader, else the least busy.
    StoreThread* best = w.readers.front().get();
    for (const auto& r : w.readers) {
        if (r->pending() == 0) return *r;
        if (r->pending() < best->pending()) best = r.get();
    }
    return *best;
}

// Under the lock. Writers of files that are gone end, once idle.
StoreThread& writerFor(Workers& w, const QString& path) {
    std::erase_if(w.retired, [](const auto& t) { return t->isFinished(); });
    for (auto it = w.writers.begin(); it != w.writers.end();) {
        if (it->first != path && it->second->pending() == 0 && !QFile::exists(it->first)) {
            it->second->end();
            w.retired.push_back(std::move(it->second));
            it = w.writers.erase(it);
        } else {
            ++it;
        }
    }
    auto& writer = w.writers[path];
    if (!writer) writer = std::make_unique<StoreThread>(QStringLiteral("Store writer"), true);
    return *writer;
}

} // namespace

QString StoreWorkers::pathOf(const std::optional<StoreConfig>& store) {
    return canonicalPath(store ? store->path : appDataFilePath(kDataStoreFileName));
}

void StoreWorkers::post(Road road, std::optional<StoreConfig> store, Work work, std::function<void()> done, int reader) {
    QString path = pathOf(store);
    Workers& w = workers();
    QMutexLocker lock(&w.mutex);
    if (w.stopped) throw StoreError(QStringLiteral("The store workers have stopped"));
    StoreThread& thread = road == Road::Read ? readerFor(w, reader) : writerFor(w, path);
    thread.post(std::move(store), std::move(path), std::move(work), std::move(done));
}

void StoreWorkers::logError(std::exception_ptr error) { appLogger().error(AppError::from(error).message()); }

} // namespace vireo
