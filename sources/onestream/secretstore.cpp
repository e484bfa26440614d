#include "sources/onestream/secretstore.h"

#include "core/apperror.h"
#include "core/log.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <qt6keychain/keychain.h>

namespace vireo {

struct InMemorySecretStore::State {
    QMutex mutex;
    QHash<QString, QString> values;
};

std::shared_ptr<InMemorySecretStore::State> InMemorySecretStore::sharedState() {
    static const auto state = std::make_shared<State>();
    return state;
}

std::optional<QString> InMemorySecretStore::read(const QString& key) {
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->values.constFind(key);
    if (it == m_state->values.constEnd()) return std::nullopt;
    return *it;
}

void InMemorySecretStore::write(const QString& key, const QString& value) {
    QMutexLocker lock(&m_state->mutex);
    m_state->values.insert(key, value);
}

void InMemorySecretStore::remove(const QString& key) {
    QMutexLocker lock(&m_state->mutex);
    m_state->values.remove(key);
}

namespace {
// Runs a keychain job to its end on a local event loop; answers its error (NoError when done).
QKeychain::Error runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

std::optional<QString> KeychainSecretStore::read(const QString& key) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    if (runJob(job) != QKeychain::NoError) return std::nullopt;
    return job.textData();
}

void KeychainSecretStore::write(const QString& key, const QString& value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    if (runJob(job) != QKeychain::NoError)
        throw AppError(QStringLiteral("Cannot store the secret: ") + job.errorString());
}

void KeychainSecretStore::remove(const QString& key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runJob(job);
}

bool KeychainSecretStore::available(const QString& service) {
    const QString probe = QStringLiteral("probe");
    QKeychain::WritePasswordJob write(service);
    write.setKey(probe);
    write.setTextData(QStringLiteral("1"));
    if (runJob(write) != QKeychain::NoError) return false;
    QKeychain::DeletePasswordJob remove(service);
    remove.setKey(probe);
    runJob(remove);
    return true;
}

std::shared_ptr<SecretStore> makeSecretStore(const QString& service) {
    if (KeychainSecretStore::available(service)) return std::make_shared<KeychainSecretStore>(service);
    appLogger().info(QStringLiteral("No keyring available: provider tokens are kept in memory only"));
    return std::make_shared<InMemorySecretStore>();
}

} // namespace vireo
