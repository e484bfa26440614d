#include "core/registry/servicelocator.h"

#include <cstdlib>
#if defined(__GNUC__)
#include <cxxabi.h>
#endif

namespace vireo {

namespace {

QString describe(const QString& typeName, const QString& instanceName) {
    if (instanceName.isEmpty()) return typeName;
    return typeName + QStringLiteral(" (instance name \"") + instanceName + QStringLiteral("\")");
}

} // namespace

QString ServiceLocator::demangle(const char* name) {
#if defined(__GNUC__)
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString text = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
#else
    return QString::fromLatin1(name);
#endif
}

void ServiceLocator::add(Key key, QString typeName, Kind kind, ErasedMaker maker, std::shared_ptr<void> object) {
    if (m_entries.contains(key))
        throw AppError(QStringLiteral("Already registered: ") + describe(typeName, key.name));
    m_entries.insert(std::move(key), Entry{std::move(typeName), kind, std::move(maker), std::move(object)});
}

std::shared_ptr<void> ServiceLocator::lookup(const Key& key, const QString& typeName) {
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        throw AppError(QStringLiteral("No service registered for ") + describe(typeName, key.name));
    switch (it->kind) {
    case Kind::Instance:
        return it->object;
    case Kind::Factory: {
        ErasedMaker maker = it->maker; // the maker may register or look up further entries
        return maker();
    }
    case Kind::LazySingleton: {
        if (it->object) return it->object;
        if (m_making.contains(key))
            throw AppError(QStringLiteral("Circular lookup while making ") + describe(typeName, key.name));
        ErasedMaker maker = it->maker;
        m_making.insert(key);
        std::shared_ptr<void> made;
        try {
            made = maker();
        } catch (...) {
            m_making.remove(key);
            throw;
        }
        m_making.remove(key);
        // Find the entry again: the maker may have added entries and moved the table.
        auto again = m_entries.find(key);
        if (again == m_entries.end()) return made;
        if (!again->object) again->object = std::move(made);
        return again->object;
    }
    }
    return nullptr;
}

void ServiceLocator::reset() {
    // Move the entries out first: destroying an object may look up others.
    QHash<Key, Entry> old;
    old.swap(m_entries);
    m_making.clear();
    old.clear();
}

ServiceLocator& serviceLocator() {
    thread_local ServiceLocator registry;
    return registry;
}

} // namespace vireo
