/*
 * Keeps small secrets in the system keyring or in a map in memory, and settles which on first use.
 * A keyring call becomes a QtKeychain job that runJob makes and starts on one dedicated thread,
 * its result coming back through a promise. The store handed out by makeSecretStore first waits
 * for a probe of the keyring, shared by its callers, and then passes the call on to the store that
 * probe selected.
 */
#include "sources/onestream/secretstore.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/threading/futurefanout.h"
#include "core/threading/loopthread.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <functional>
#include <qt6keychain/keychain.h>

namespace vireo {

// In-memory stores all work on one State, from whichever threads call them, so values is touched
// only with mutex held.
struct InMemorySecretStore::State {
    QMutex mutex;
    QHash<QString, QString> values;
};

std::shared_ptr<InMemorySecretStore::State> InMemorySecretStore::sharedState() {
    static const auto state = std::make_shared<State>();
    return state;
}

QFuture<std::optional<QString>> InMemorySecretStore::read(const QString& key) {
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->values.constFind(key);
    // The value is copied into the answer under the lock, so a later write or remove cannot change
    // it. An unknown key gives nullopt, a stored empty string an optional that holds it.
    return QtFuture::makeReadyFuture(it == m_state->values.constEnd() ? std::nullopt : std::optional<QString>(*it));
}

QFuture<void> InMemorySecretStore::write(const QString& key, const QString& value) {
    QMutexLocker lock(&m_state->mutex);
    m_state->values.insert(key, value);
    return QtFuture::makeReadyFuture();
}

QFuture<void> InMemorySecretStore::remove(const QString& key) {
    QMutexLocker lock(&m_state->mutex);
    m_state->values.remove(key);
    return QtFuture::makeReadyFuture();
}

namespace {

void stopKeyringThread();

LoopThread& keyringThread() {
    static LoopThread thread(QStringLiteral("Keyring"));
    // The static makes the registration happen once, however often the thread is asked for.
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine(stopKeyringThread);
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    return thread;
}

void stopKeyringThread() { keyringThread().stop(); }

// Makes a job on the keyring thread, starts it and answers what done makes of the finished job.
// A job that cannot start (the thread has stopped) fails the answer.
template <typename Job, typename R>
QFuture<R> runJob(std::function<Job*()> make, std::function<R(Job&)> done) {
    // QPromise can only be moved, but the finished handler copies its captures out of the posted
    // lambda, and the path for a refused post needs the promise too; hence the shared pointer.
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    const bool posted = keyringThread().post([make = std::move(make), done = std::move(done), promise]() {
        Job* job = make();
        job->setAutoDelete(false);
        // Without a keyring the job has to fail instead of storing the secret unprotected; that
        // failure is also what lets available() answer false.
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, done, promise]() {
            // Deletion waits until control is back in the event loop, so done can still read the
            // job below.
            job->deleteLater();
            try {
                // A void answer has no result to add; done is then called only for the exception
                // it may throw, as write's does.
                if constexpr (std::is_void_v<R>) done(*job);
                else promise->addResult(done(*job));
            } catch (...) {
                // An AppError thrown by done becomes the failure of the future. finish() follows
                // on both paths, as continuations would otherwise wait forever.
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        job->start();
    });
    if (!posted) {
        promise->setException(std::make_exception_ptr(AppError(QStringLiteral("The keyring has stopped (the application is closing)"))));
        promise->finish();
    }
    return future;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

// The job is made later, on the keyring thread, when this store may be gone, so the lambda takes
// its own copy of the service name. write and remove do the same.
QFuture<std::optional<QString>> KeychainSecretStore::read(const QString& key) {
    return runJob<QKeychain::ReadPasswordJob, std::optional<QString>>(
        [service = m_service, key] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        },
        [](QKeychain::ReadPasswordJob& job) -> std::optional<QString> {
            if (job.error() != QKeychain::NoError) return std::nullopt;
            return job.textData();
        });
}

QFuture<void> KeychainSecretStore::write(const QString& key, const QString& value) {
    return runJob<QKeychain::WritePasswordJob, void>(
        [service = m_service, key, value] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(key);
            job->setTextData(value);
            return job;
        },
        [](QKeychain::WritePasswordJob& job) {
            if (job.error() != QKeychain::NoError)
                throw AppError(QStringLiteral("Cannot store the secret: ") + job.errorString());
        });
}

// The job's error is not looked at, so removing a key that was never stored completes normally.
QFuture<void> KeychainSecretStore::remove(const QString& key) {
    return runJob<QKeychain::DeletePasswordJob, void>(
        [service = m_service, key] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(key);
            return job;
        },
        [](QKeychain::DeletePasswordJob&) {});
}

// A failed write skips the removal and lands in onFailed, which turns it into false. remove()
// ignores the keyring's errors, so it is the write that decides. The key "probe" is taken by this:
// a secret kept under it in the same service would be overwritten and deleted.
QFuture<bool> KeychainSecretStore::available(const QString& service) {
    const QString probe = QStringLiteral("probe");
    auto store = std::make_shared<KeychainSecretStore>(service);
    return store->write(probe, QStringLiteral("1"))
        .then(QtFuture::Launch::Sync, [store, probe]() { return store->remove(probe).then([] { return true; }); })
        .unwrap()
        .onFailed([] { return false; });
}

namespace {
// Probes the keyring on first use, then hands every call to the store chosen.
class ChosenSecretStore : public SecretStore {
public:
    explicit ChosenSecretStore(QString service) : m_service(std::move(service)) {}

    QFuture<std::optional<QString>> read(const QString& key) override {
        // The inner call returns a future of its own, which unwrap() flattens. The key is captured
        // by value because the lambda may run only when the probe ends, long after read() has
        // returned.
        return chosen().then(QtFuture::Launch::Sync, [key](const std::shared_ptr<SecretStore>& s) { return s->read(key); }).unwrap();
    }
    QFuture<void> write(const QString& key, const QString& value) override {
        return chosen().then(QtFuture::Launch::Sync, [key, value](const std::shared_ptr<SecretStore>& s) { return s->write(key, value); }).unwrap();
    }
    QFuture<void> remove(const QString& key) override {
        return chosen().then(QtFuture::Launch::Sync, [key](const std::shared_ptr<SecretStore>& s) { return s->remove(key); }).unwrap();
    }

private:
    // The lock makes simultaneous first calls share one probe. m_chosen is never reset, so a
    // keyring that starts after a failed probe is not picked up by this store.
    QFuture<std::shared_ptr<SecretStore>> chosen() {
        QMutexLocker lock(&m_mutex);
        if (!m_chosen) {
            m_chosen = FutureFanOut<std::shared_ptr<SecretStore>>::of(
                KeychainSecretStore::available(m_service).then(QtFuture::Launch::Sync, [service = m_service](bool keyring) {
                    if (keyring) return std::shared_ptr<SecretStore>(std::make_shared<KeychainSecretStore>(service));
                    appLogger().info(QStringLiteral("No keyring available: provider tokens are kept in memory only"));
                    return std::shared_ptr<SecretStore>(std::make_shared<InMemorySecretStore>());
                }));
        }
        // A QFuture takes a single continuation, so each caller gets a waiter of its own instead
        // of the probe's future.
        return m_chosen->waiter();
    }

    QString m_service;
    QMutex m_mutex;
    std::shared_ptr<FutureFanOut<std::shared_ptr<SecretStore>>> m_chosen;
};
} // namespace

std::shared_ptr<SecretStore> makeSecretStore(const QString& service) {
    return std::make_shared<ChosenSecretStore>(service);
}

} // namespace vireo
