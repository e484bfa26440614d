#pragma once

#include "core/apperror.h"
#include "core/registry/lazy.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

class QThread;

namespace vireo {

// The registry from which the composition code (each subsystem's registration and the
// application's wiring) builds the services; the services themselves are handed what they need.
// One registry per thread (worker): serviceLocator() answers the calling thread's own, and a
// registry serves only the thread that made it. Entries are keyed by an interface type and an
// optional instance name ("xtream", "oneStream", "tmdb").
//   factory         a new object at every lookup
//   lazy singleton  made at the first lookup, the same object afterwards
//   instance        made by the caller at registration, the same object at every lookup
// A maker that throws leaves no object behind: the error reaches the caller of that lookup, and
// the next lookup of a lazy singleton tries again.
class ServiceLocator {
public:
    template <typename T> using Maker = std::function<std::shared_ptr<T>()>;

    ServiceLocator(); // belongs to the calling thread
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    template <typename T>
    void registerFactory(Maker<T> maker, const QString& instanceName = {}) {
        add(key<T>(instanceName), typeName<T>(), Kind::Factory, erase(std::move(maker)), nullptr);
    }

    template <typename T>
    void registerLazySingleton(Maker<T> maker, const QString& instanceName = {}) {
        add(key<T>(instanceName), typeName<T>(), Kind::LazySingleton, erase(std::move(maker)), nullptr);
    }

    template <typename T>
    void registerInstance(std::shared_ptr<T> instance, const QString& instanceName = {}) {
        add(key<T>(instanceName), typeName<T>(), Kind::Instance, {}, std::static_pointer_cast<void>(std::move(instance)));
    }

    // Throws AppError when nothing is registered under the type and name.
    template <typename T>
    std::shared_ptr<T> get(const QString& instanceName = {}) {
        return std::static_pointer_cast<T>(lookup(key<T>(instanceName), typeName<T>()));
    }

    // The entry as a dependency made at its first use (from this registry, on its thread). Throws
    // AppError now when nothing is registered under the type and name.
    template <typename T>
    Lazy<T> lazy(const QString& instanceName = {}) {
        requireRegistered(key<T>(instanceName), typeName<T>());
        return Lazy<T>([this, instanceName] { return get<T>(instanceName); }, typeName<T>());
    }

    // The same for an entry registered after this call: checked at the first use.
    template <typename T>
    Lazy<T> deferred(const QString& instanceName = {}) {
        checkThread();
        return Lazy<T>([this, instanceName] { return get<T>(instanceName); }, typeName<T>());
    }

    template <typename T>
    bool isRegistered(const QString& instanceName = {}) const {
        checkThread();
        return m_entries.contains(key<T>(instanceName));
    }

    // Drops every entry and the objects the registry holds (tests and the end of a worker).
    void reset();

private:
    enum class Kind { Factory, LazySingleton, Instance };
    using ErasedMaker = std::function<std::shared_ptr<void>()>;

    struct Key {
        std::type_index type;
        QString name;
        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept {
        return qHashMulti(seed, key.type.hash_code(), key.name);
    }

    struct Entry {
        QString typeName;
        Kind kind;
        ErasedMaker maker;
        std::shared_ptr<void> object;
    };

    template <typename T> static Key key(const QString& name) { return Key{std::type_index(typeid(T)), name}; }
    template <typename T> static QString typeName() { return typeNameOf<T>(); }
    template <typename T> static ErasedMaker erase(Maker<T> maker) {
        return [maker = std::move(maker)]() -> std::shared_ptr<void> { return maker(); };
    }
    void checkThread() const; // throws AppError on another thread than the registry's
    void requireRegistered(const Key& key, const QString& typeName) const;
    void add(Key key, QString typeName, Kind kind, ErasedMaker maker, std::shared_ptr<void> object);
    std::shared_ptr<void> lookup(const Key& key, const QString& typeName);

    QHash<Key, Entry> m_entries;
    QSet<Key> m_making; // lazy singletons whose maker is running
    QThread* m_thread;
};

// Gives the calling worker thread a registry of its own for the life of this object (made at the
// start of the thread's body, so its objects end before the thread does).
class ThreadRegistry {
public:
    ThreadRegistry();
    ~ThreadRegistry(); // drops the entries, then the thread has no registry again
    ThreadRegistry(const ThreadRegistry&) = delete;
    ThreadRegistry& operator=(const ThreadRegistry&) = delete;

private:
    ServiceLocator m_registry;
};

// The calling thread's registry: the one its ThreadRegistry opened, or on the interface thread its
// own (made at the first use, alive until the thread ends). Any other thread has none: a look-up
// there throws AppError instead of finding another worker's services.
ServiceLocator& serviceLocator();

} // namespace vireo
