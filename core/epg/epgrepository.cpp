#include "core/epg/epgrepository.h"

#include "core/epg/epgsources.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/store/realm.h"

namespace vireo {

namespace {

Realm& workerRealm() { return serviceLocator().get<RealmHolder>()->realm(); }

} // namespace

QFuture<void> RealmEpgRepository::saveSource(const EpgSource& source) {
    return workerRealm().writeAsync([source](Realm& r) {
        RealmEpgSource row = realmEpgSourceFromDomain(source);
        if (const auto stored = r.find<RealmEpgSource>(source.id)) row.related_playlist = stored->related_playlist;
        r.add(row);
    });
}

QFuture<void> RealmEpgRepository::deleteSource(const QString& sourceId) {
    return workerRealm().writeAsync([sourceId](Realm& r) {
        if (!r.find<RealmEpgSource>(sourceId)) return;
        r.remove<RealmEpgSource>(sourceId);
        for (RealmPlaylist playlist : r.objects<RealmPlaylist>(Query().equals(QStringLiteral("epg_source"), sourceId))) {
            playlist.epg_source.reset();
            r.add(playlist);
        }
    });
}

EpgSourcesStream RealmEpgRepository::watchSources() {
    return std::make_shared<StoreObservable<QList<EpgSource>>>(workerRealm(), QStringList{QStringLiteral("RealmEpgSource")},
                                                               &readAllEpgSources);
}

QFuture<EpgSource> RealmEpgRepository::findSource(const QString& sourceId) {
    try {
        const auto row = workerRealm().find<RealmEpgSource>(sourceId);
        if (!row) throw AppError(QStringLiteral("Cannot find epg source with id ") + sourceId);
        return QtFuture::makeReadyFuture(epgSourceFromRealm(*row));
    } catch (...) {
        return QtFuture::makeExceptionalFuture<EpgSource>(std::current_exception());
    }
}

} // namespace vireo
