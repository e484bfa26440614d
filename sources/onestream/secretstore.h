#pragma once

#include <QFuture>
#include <QString>
#include <memory>
#include <optional>

namespace vireo {

// Per-user protected storage of small secrets (tokens). Every call answers through a future and
// may be made from any thread; none blocks or spins an event loop. A value that cannot be read
// back counts as missing.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    // Fails with an AppError when the value could not be stored.
    virtual QFuture<void> write(const QString& key, const QString& value) = 0;
    virtual QFuture<void> remove(const QString& key) = 0;
};

// Kept in this process's memory only, shared by every worker; nothing reaches the disk. Answers
// with futures that are already finished.
class InMemorySecretStore : public SecretStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;

private:
    struct State;
    std::shared_ptr<State> m_state = sharedState();
    static std::shared_ptr<State> sharedState();
};

// The system keyring (Secret Service, Windows Credential Manager …) through QtKeychain, under
// the given service name; never falls back to a plain file. The keyring jobs run on a thread of
// their own ("Keyring"), whose event loop carries their answers.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    QFuture<std::optional<QString>> read(const QString& key) override;
    QFuture<void> write(const QString& key, const QString& value) override;
    QFuture<void> remove(const QString& key) override;
    // Whether a keyring answers on this machine (a probe write and delete).
    static QFuture<bool> available(const QString& service);

private:
    QString m_service;
};

// The keyring when one runs, else the in-memory store (tokens then last as long as the process).
// Answers at once; the keyring is probed on the first call and the choice kept.
std::shared_ptr<SecretStore> makeSecretStore(const QString& service = QStringLiteral("Vireo"));

} // namespace vireo
