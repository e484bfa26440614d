/*
 * Keeps type-erased makers and objects under a type and a name, and answers lookups for a single
 * thread. The header's templates end in the private functions here, which check the thread first,
 * so the table needs no lock. Makers run inside lookup() and may call back into the same registry,
 * so no iterator into the table is used after one has run. serviceLocator() finds the registry
 * through a thread-local pointer that ThreadRegistry sets and clears.
 */
#include "core/registry/servicelocator.h"

#include "core/threading/threadcontext.h"

#include <QThread>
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

// An unnamed thread is shown by its address in hexadecimal, a null one as 0x0.
QString threadName(QThread* thread) {
    const QString name = thread ? thread->objectName() : QString();
    return name.isEmpty() ? QStringLiteral("0x") + QString::number(quintptr(thread), 16) : name;
}

// Does not own the registry: it points into the ThreadRegistry open on this thread, or is null.
thread_local ServiceLocator* t_opened = nullptr;

} // namespace

QString demangledTypeName(const char* name) {
#if defined(__GNUC__)
    int status = 0;
    // The buffer is allocated with malloc, hence std::free once the text is copied. On failure the
    // raw name is used.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString text = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
#else
    return QString::fromLatin1(name);
#endif
}

ServiceLocator::ServiceLocator() : m_thread(QThread::currentThread()) {}

void ServiceLocator::checkThread() const {
    QThread* current = QThread::currentThread();
    if (current == m_thread) return;
    throw AppError(QStringLiteral("The registry of thread ") + threadName(m_thread) + QStringLiteral(" was used on thread ") +
                   threadName(current));
}

void ServiceLocator::requireRegistered(const Key& key, const QString& typeName) const {
    checkThread();
    if (!m_entries.contains(key))
        throw AppError(QStringLiteral("No service registered for ") + describe(typeName, key.name));
}

void ServiceLocator::add(Key key, QString typeName, Kind kind, ErasedMaker maker, std::shared_ptr<void> object) {
    checkThread();
    // A duplicate throws and leaves the first entry as it was; only reset() removes entries.
    if (m_entries.contains(key))
        throw AppError(QStringLiteral("Already registered: ") + describe(typeName, key.name));
    m_entries.insert(std::move(key), Entry{std::move(typeName), kind, std::move(maker), std::move(object)});
}

std::shared_ptr<void> ServiceLocator::lookup(const Key& key, const QString& typeName) {
    checkThread();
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
        // If A's maker gets B and B's maker gets A, the second lookup of A stops here instead of
        // recursing without end. Asking for A through lazy() does not come here until the handle
        // is used.
        if (m_making.contains(key))
            throw AppError(QStringLiteral("Circular lookup while making ") + describe(typeName, key.name));
        // Run from a copy: an insertion by the maker can move the table and destroy the stored
        // function while it is running.
        ErasedMaker maker = it->maker;
        m_making.insert(key);
        std::shared_ptr<void> made;
        try {
            made = maker();
        } catch (...) {
            // Without this, the next lookup would report a circular one instead of trying again.
            m_making.remove(key);
            throw;
        }
        m_making.remove(key);
        // Find the entry again: the maker may have added entries and moved the table.
        auto again = m_entries.find(key);
        // The maker may have reset the registry; the caller still gets the object, but it is not
        // kept.
        if (again == m_entries.end()) return made;
        // An object stored meanwhile wins, so that later lookups agree on one.
        if (!again->object) again->object = std::move(made);
        return again->object;
    }
    }
    return nullptr;
}

void ServiceLocator::reset() {
    checkThread();
    // Move the entries out first: destroying an object may look up others.
    QHash<Key, Entry> old;
    old.swap(m_entries);
    m_making.clear();
    old.clear();
}

ThreadRegistry::ThreadRegistry() {
    // Throwing here leaves the open registry in place, because the destructor does not run for an
    // object whose constructor threw.
    if (t_opened) throw AppError(QStringLiteral("Thread ") + threadName(QThread::currentThread()) + QStringLiteral(" has a registry already"));
    t_opened = &m_registry;
}

ThreadRegistry::~ThreadRegistry() {
    // Reset while t_opened is still set, so that objects being destroyed can reach this registry
    // through serviceLocator().
    m_registry.reset();
    t_opened = nullptr;
}

ServiceLocator& serviceLocator() {
    if (t_opened) return *t_opened;
    // Once known, the interface thread keeps its registry until it ends (after the application
    // object is gone, objects that end with the registry still reach it).
    thread_local bool interfaceThread = false;
    if (!interfaceThread) interfaceThread = isInterfaceThread();
    if (!interfaceThread)
        throw AppError(QStringLiteral("Thread ") + threadName(QThread::currentThread()) +
                       QStringLiteral(" has no registry: only the interface thread and the workers that open one have services"));
    // Constructed when a thread first gets this far, so threads refused above never make one.
    thread_local ServiceLocator registry;
    return registry;
}

} // namespace vireo
