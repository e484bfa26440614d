#include "core/epg/epgrepository.h"

#include "core/epg/epgprograms.h"
#include "core/epg/epgsources.h"
#include "core/store/storefiles.h"
#include "core/util.h"

#include <QSet>
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/store/realm.h"
#include "core/store/storestream.h"
#include "core/threading/threadcontext.h"

namespace vireo {

namespace {

Realm& workerRealm() { return serviceLocator().get<RealmHolder>()->realm(); }

const QStringList kSourceClasses{QStringLiteral("RealmEpgSource")};

EpgSource readSource(Realm& realm, const QString& sourceId) {
    const auto row = realm.find<RealmEpgSource>(sourceId);
    if (!row) throw AppError(QStringLiteral("Cannot find epg source with id ") + sourceId);
    return epgSourceFromRealm(*row);
}

} // namespace

QFuture<void> RealmEpgRepository::saveSource(const EpgSource& source) {
    return StoreWorkers::write(std::nullopt, [source](Realm& r) {
        RealmEpgSource row = realmEpgSourceFromDomain(source);
        if (const auto stored = r.find<RealmEpgSource>(source.id)) row.related_playlist = stored->related_playlist;
        r.add(row);
    });
}

QFuture<void> RealmEpgRepository::deleteSource(const QString& sourceId) {
    return StoreWorkers::write(std::nullopt, [sourceId](Realm& r) {
        if (!r.find<RealmEpgSource>(sourceId)) return;
        r.remove<RealmEpgSource>(sourceId);
        for (RealmPlaylist playlist : r.objects<RealmPlaylist>(Query().equals(QStringLiteral("epg_source"), sourceId))) {
            playlist.epg_source.reset();
            r.add(playlist);
        }
    });
}

EpgSourcesStream RealmEpgRepository::watchSources() {
    if (isInterfaceThread())
        return std::make_shared<WorkerStoreObservable<QList<EpgSource>>>(std::nullopt, kSourceClasses, &readAllEpgSources);
    return std::make_shared<StoreObservable<QList<EpgSource>>>(workerRealm(), kSourceClasses, &readAllEpgSources);
}

QFuture<EpgSource> RealmEpgRepository::findSource(const QString& sourceId) {
    if (isInterfaceThread())
        return StoreWorkers::read(std::nullopt, [sourceId](Realm& r) { return readSource(r, sourceId); });
    try {
        return QtFuture::makeReadyFuture(readSource(workerRealm(), sourceId));
    } catch (...) {
        return QtFuture::makeExceptionalFuture<EpgSource>(std::current_exception());
    }
}

QFuture<QList<QList<EpgProgram>>> RealmEpgRepository::findProgrammes(const QList<Channel>& channels) {
    QStringList names;
    QSet<QString> seen;
    for (const Channel& c : channels) {
        if (isNullOrBlank(c.epgName) || seen.contains(*c.epgName)) continue;
        seen.insert(*c.epgName);
        names.append(*c.epgName);
    }
    return RealmHolder::runInWorker([channels, names](Realm& data) {
        const GuideSourceLinks links = readGuideSourceLinks(data);
        auto sourceOf = [&](const Channel& c) -> QString {
            const std::optional<QString> id = links.playlistSources.value(c.id.playlistId);
            return isNullOrBlank(id) ? QString() : *id;
        };
        QStringList sources;
        for (const Channel& c : channels) {
            const QString id = sourceOf(c);
            if (!id.isEmpty() && !sources.contains(id)) sources.append(id);
        }
        // source id → guide key → programmes
        QHash<QString, QHash<QString, QList<EpgProgram>>> bySource;
        if (!names.isEmpty() && !sources.isEmpty()) {
            auto guide = openEpgStore();
            try {
                // Only the linked sources can answer a channel, so they bound the index walk.
                const auto rows = guide->objects<RealmEpg>(
                    Query().in(QStringLiteral("source_id"), sources).in(QStringLiteral("epg_id"), names)
                        .orderBy(QStringLiteral("\"source_id\", \"epg_id\", \"start_seconds_utc\" ASC")));
                for (const RealmEpg& row : rows) {
                    const auto source = links.sources.constFind(row.source_id);
                    const std::chrono::milliseconds offset = source == links.sources.constEnd() ? std::chrono::milliseconds(0) : source->offset;
                    bySource[row.source_id][row.epg_id].append(epgProgramFromRealm(row, offset));
                }
            } catch (...) {
                guide->close();
                throw;
            }
            guide->close();
        }
        QList<QList<EpgProgram>> out;
        out.reserve(channels.size());
        for (const Channel& c : channels) {
            const QString source = sourceOf(c);
            if (source.isEmpty() || isNullOrBlank(c.epgName)) out.append(QList<EpgProgram>());
            else out.append(bySource.value(source).value(*c.epgName));
        }
        return out;
    });
}

} // namespace vireo
