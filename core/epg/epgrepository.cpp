#include "core/epg/epgrepository.h"

#include "core/epg/epgprograms.h"
#include "core/epg/epgsources.h"
#include "core/store/storefiles.h"
#include "core/util.h"

#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/store/realm.h"
#include "core/store/storestream.h"
#include "core/threading/threadcontext.h"

#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <sqlite3.h>
#include <vector>

namespace vireo {

namespace {

Realm& workerRealm() { return serviceLocator().get<RealmHolder>()->realm(); }

const QStringList kSourceClasses{QStringLiteral("RealmEpgSource")};

EpgSource readSource(Realm& realm, const QString& sourceId) {
    const auto row = realm.find<RealmEpgSource>(sourceId);
    if (!row) throw AppError(QStringLiteral("Cannot find epg source with id ") + sourceId);
    return epgSourceFromRealm(*row);
}

// source id → guide key → programmes, ordered by start
using ProgrammesBySource = QHash<QString, QHash<QString, QList<EpgProgram>>>;

std::optional<QString> optionalText(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
}

// Every stored programme of the guide keys in the linked sources, in one pass over the guide
// store's (source, key, start) order, read straight into programmes: a grid asks for some hundred
// thousand rows. The rows of one (source, key) gather in a reused buffer and move into their list
// at the group's end, so each list is allocated once and its key text is shared by its rows.
ProgrammesBySource readProgrammes(Realm& guide, const QStringList& sources, const QStringList& names,
                                  const GuideSourceLinks& links) {
    static const QString sql = QStringLiteral(
        "SELECT \"source_id\", \"epg_id\", \"start_seconds_utc\", \"end_seconds_utc\", \"title\", \"description\", "
        "\"visual\" FROM \"RealmEpg\" WHERE \"source_id\" IN (SELECT value FROM json_each(?)) "
        "AND \"epg_id\" IN (SELECT value FROM json_each(?)) "
        "ORDER BY \"source_id\", \"epg_id\", \"start_seconds_utc\"");
    ProgrammesBySource out;
    std::vector<EpgProgram> rows;
    QByteArray sourceBytes, keyBytes;
    QString source, key;
    qint64 offsetMs = 0;
    auto flush = [&] {
        if (rows.empty()) return;
        out[source].insert(key, QList<EpgProgram>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())));
        rows.clear();
    };
    guide.forEachRow(sql, {sources, names}, [&](sqlite3_stmt* s) {
        const QByteArrayView rowSource(sqlite3_column_text(s, 0), sqlite3_column_bytes(s, 0));
        const QByteArrayView rowKey(sqlite3_column_text(s, 1), sqlite3_column_bytes(s, 1));
        if (rows.empty() || rowSource != sourceBytes || rowKey != keyBytes) {
            flush();
            if (source.isNull() || rowSource != sourceBytes) {
                sourceBytes = rowSource.toByteArray();
                source = QString::fromUtf8(sourceBytes);
                const auto found = links.sources.constFind(source);
                offsetMs = found == links.sources.constEnd() ? 0 : found->offset.count();
            }
            keyBytes = rowKey.toByteArray();
            key = QString::fromUtf8(keyBytes);
        }
        EpgProgram& p = rows.emplace_back();
        p.epgId = key;
        p.start = sqlite3_column_int64(s, 2) * 1000 + offsetMs;
        p.end = sqlite3_column_int64(s, 3) * 1000 + offsetMs;
        p.title = optionalText(s, 4).value_or(QString());
        p.description = optionalText(s, 5).value_or(QString());
        p.visual = optionalText(s, 6);
    });
    flush();
    return out;
}

// One part of the guide keys, on a guide-store connection of its own.
struct PartRead {
    ProgrammesBySource programmes;
    std::exception_ptr error;
};

PartRead readPart(const QStringList& sources, const QStringList& names, const GuideSourceLinks& links) {
    PartRead out;
    try {
        auto guide = openEpgStore();
        try {
            out.programmes = readProgrammes(*guide, sources, names, links);
        } catch (...) {
            guide->close();
            throw;
        }
        guide->close();
    } catch (...) {
        out.error = std::current_exception();
    }
    return out;
}

// The threads that read parts of a large guide beside the store worker that asked.
QThreadPool& guideReaders() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(3);
        p->setObjectName(QStringLiteral("Guide readers"));
        return p;
    }();
    return *pool;
}

// The stored programmes of the names, split over up to four connections read side by side (the
// rows of different keys are independent); small lists are read in one part.
ProgrammesBySource readAllParts(const QStringList& sources, const QStringList& names, const GuideSourceLinks& links) {
    constexpr qsizetype kNamesPerPart = 100;
    const qsizetype parts = std::clamp<qsizetype>(std::min<qsizetype>((names.size() + kNamesPerPart - 1) / kNamesPerPart,
                                                                       QThread::idealThreadCount()),
                                                  1, guideReaders().maxThreadCount() + 1);
    auto part = [&](qsizetype i) { return names.mid(i * names.size() / parts, (i + 1) * names.size() / parts - i * names.size() / parts); };
    QList<QFuture<PartRead>> others;
    for (qsizetype i = 1; i < parts; ++i)
        others.append(QtConcurrent::run(&guideReaders(), [sources, names = part(i), links] { return readPart(sources, names, links); }));
    PartRead first = readPart(sources, part(0), links);
    for (QFuture<PartRead>& f : others) {
        f.waitForFinished();
        PartRead other = f.result();
        if (other.error && !first.error) first.error = other.error;
        for (auto s = other.programmes.begin(); s != other.programmes.end(); ++s) first.programmes[s.key()].insert(s.value());
    }
    if (first.error) std::rethrow_exception(first.error);
    return std::move(first.programmes);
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
        // Only the linked sources can answer a channel, so they bound the index walk.
        QStringList sources;
        for (const Channel& c : channels) {
            const QString id = sourceOf(c);
            if (!id.isEmpty() && !sources.contains(id)) sources.append(id);
        }
        ProgrammesBySource bySource;
        if (!names.isEmpty() && !sources.isEmpty()) bySource = readAllParts(sources, names, links);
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
