#pragma once

#include "core/registry/lazy.h"
#include "core/store/realmholder.h"
#include "core/reactive/subject.h"
#include "core/records/content.h"
#include "core/records/epg.h"
#include "core/records/playlist.h"
#include "core/apperror.h"

#include <QFuture>
#include <QList>
#include <memory>

namespace vireo {

// The value of a finished future that no one else reads, moved out of it: the programmes of a
// grid (some hundred thousand) are then moved on instead of copied. Rethrows its error; one
// cancelled without a value throws.
template <typename T>
T takeOnlyResult(QFuture<T> future) {
    future.waitForFinished();
    if (future.resultCount() == 0) throw AppError(QStringLiteral("The guide read ended without a value"));
    return std::move(const_cast<T&>(*future.constBegin()));
}

using EpgSourcesStream = std::shared_ptr<Observable<QList<EpgSource>>>;

// The stored guide sources, on the calling worker's data store (its RealmHolder in the registry).
class EpgRepository {
public:
    virtual ~EpgRepository() = default;
    // Stores a new source, or updates a stored one (its related playlist stays).
    virtual QFuture<void> saveSource(const EpgSource& source) = 0;
    // Deletes the source and unlinks it from every playlist; an unknown id changes nothing.
    virtual QFuture<void> deleteSource(const QString& sourceId) = 0;
    // All sources, on listening and after every committed change of a source.
    virtual EpgSourcesStream watchSources() = 0;
    // Fails when there is none.
    virtual QFuture<EpgSource> findSource(const QString& sourceId) = 0;
    // The stored programmes of each channel (same order as channels), ordered by start and moved by
    // the offset of its playlist's guide source: empty for a channel without a guide name or whose
    // playlist has no source. One guide-store query, in a short-lived worker. The answer is the
    // caller's alone: it may take the lists out of it (takeOnlyResult).
    virtual QFuture<QList<QList<EpgProgram>>> findProgrammes(const QList<Channel>& channels) = 0;
};

// On the interface thread the reads and watches run on the store workers; on another worker (the
// task worker) on that worker's open store, handed in.
class RealmEpgRepository : public EpgRepository {
public:
    explicit RealmEpgRepository(Lazy<RealmHolder> workerStore = {}) : m_workerStore(std::move(workerStore)) {}
    QFuture<void> saveSource(const EpgSource& source) override;
    QFuture<void> deleteSource(const QString& sourceId) override;
    EpgSourcesStream watchSources() override;
    QFuture<EpgSource> findSource(const QString& sourceId) override;
    QFuture<QList<QList<EpgProgram>>> findProgrammes(const QList<Channel>& channels) override;

private:
    Realm& workerRealm() const { return m_workerStore->realm(); }
    Lazy<RealmHolder> m_workerStore;
};

} // namespace vireo
