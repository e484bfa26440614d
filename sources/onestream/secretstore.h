#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace vireo {

// Per-user protected storage of small secrets (tokens). Calls block until done and may be made
// from any thread. A value that cannot be read back counts as missing.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    // Throws AppError when the value could not be stored.
    virtual void write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// Kept in this process's memory only, shared by every worker; nothing reaches the disk.
class InMemorySecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

private:
    struct State;
    std::shared_ptr<State> m_state = sharedState();
    static std::shared_ptr<State> sharedState();
};

// The system keyring (Secret Service, Windows Credential Manager …) through QtKeychain, under
// the given service name; never falls back to a plain file.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    // Whether a keyring answers on this machine (a probe write and delete).
    static bool available(const QString& service);

private:
    QString m_service;
};

// The keyring when one runs, else the in-memory store (tokens then last as long as the process).
std::shared_ptr<SecretStore> makeSecretStore(const QString& service = QStringLiteral("Vireo"));

} // namespace vireo
