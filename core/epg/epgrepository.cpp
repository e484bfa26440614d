/*
 * Stores the guide sources and reads the programmes of a grid. Writes go to the store workers;
 * watches and single reads go there too from the interface thread, but use the calling worker's
 * open store elsewhere. findProgrammes works in stages: it reads which source each playlist uses,
 * reduces the channels to distinct (source, key) lists, reads those from the guide store in
 * parallel parts and deals the results back out in channel order.
 */
#include "core/epg/epgrepository.h"

#include "core/epg/epgprograms.h"
#include "core/epg/epgsources.h"
#include "core/store/storefiles.h"
#include "core/util.h"

#include "core/store/realmholder.h"
#include "core/store/realm.h"
#include "core/store/storestream.h"
#include "core/threading/threadcontext.h"

#include <QHash>
#include <QPromise>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace vireo {

namespace {

// Handed to both kinds of watch in watchSources; it must name the classes that readAllEpgSources
// reads.
const QStringList kSourceClasses{QStringLiteral("RealmEpgSource")};

EpgSource readSource(Realm& realm, const QString& sourceId) {
    const auto row = realm.find<RealmEpgSource>(sourceId);
    if (!row) throw AppError(QStringLiteral("Cannot find epg source with id ") + sourceId);
    return epgSourceFromRealm(*row);
}

// The value of a finished read: rethrows its error; one cancelled without a value throws.
template <typename T>
T valueOf(QFuture<T> read) {
    // waitForFinished rethrows a stored exception, so the count is checked only for a read that
    // ended without one. result() must not be called on a future that holds no value.
    read.waitForFinished();
    if (read.resultCount() == 0) throw AppError(QStringLiteral("The guide read ended without a value"));
    return read.result();
}

// One (source, guide key) list that a channel asks for, with the source's offset.
struct GuideList {
    QString source;
    QString key;
    qint64 offsetMs = 0;
};

// The stored programmes of each list, ordered by start: one seek per list on the guide store's
// (source, key, start) order, rows read straight into programmes (a grid asks for some hundred
// thousand). The key text of a list is shared by its rows.
QList<QList<EpgProgram>> readLists(Realm& guide, const QList<GuideList>& lists) {
    static const QString sql = QStringLiteral(
        "SELECT \"start_seconds_utc\", \"end_seconds_utc\", \"title\", \"description\", \"visual\" FROM \"RealmEpg\" "
        "WHERE \"source_id\" = ? AND \"epg_id\" = ? ORDER BY \"start_seconds_utc\"");
    auto text = [](sqlite3_stmt* s, int column) {
        // The text is fetched before its length, since the fetch may convert the column to UTF-8
        // and change the byte count. SQLite owns the buffer only until the next step, so the text
        // is copied out; NULL becomes an empty string.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(s, column)) : QString();
    };
    QList<QList<EpgProgram>> out;
    out.reserve(lists.size());
    qsizetype expected = 0; // the lists of one guide are alike in length
    for (const GuideList& list : lists) {
        QList<EpgProgram> programmes;
        // Reserves the longest length met so far: after lists of 200 and 150 rows the third
        // reserves 200, the first nothing.
        programmes.reserve(expected);
        guide.forEachRow(sql, {list.source, list.key}, [&](sqlite3_stmt* s) {
            EpgProgram& p = programmes.emplace_back();
            p.epgId = list.key;
            p.start = sqlite3_column_int64(s, 0) * 1000 + list.offsetMs;
            p.end = sqlite3_column_int64(s, 1) * 1000 + list.offsetMs;
            p.title = text(s, 2);
            p.description = text(s, 3);
            // Unlike title and description, a NULL visual is not turned into an empty text: the
            // field stays as constructed.
            if (sqlite3_column_type(s, 4) != SQLITE_NULL) p.visual = text(s, 4);
        });
        expected = std::max(expected, programmes.size());
        out.append(std::move(programmes));
    }
    return out;
}

// The lists read in up to four parts side by side on the store's readers, whose connections keep
// the guide's pages cached from one grid to the next; a few lists are read in one part.
QFuture<QList<QList<EpgProgram>>> readListsInParts(const QList<GuideList>& lists) {
    constexpr qsizetype kListsPerPart = 100;
    // One part per started hundred lists, within the cap of readers and processor threads: 100
    // lists give 1 part, 250 ask for 3.
    const qsizetype parts = std::clamp<qsizetype>((lists.size() + kListsPerPart - 1) / kListsPerPart, 1,
                                                  std::min<qsizetype>(StoreWorkers::kReaders, QThread::idealThreadCount()));
    QList<QFuture<QList<QList<EpgProgram>>>> reads;
    for (qsizetype i = 0; i < parts; ++i) {
        // Each part ends where the next begins, so no list is skipped or read twice: 250 lists in
        // 3 parts split at 0, 83, 166 and 250.
        const qsizetype from = i * lists.size() / parts, to = (i + 1) * lists.size() / parts;
        reads.append(StoreWorkers::read(epgStoreConfig(), [part = lists.mid(from, to - from)](Realm& guide) {
            return readLists(guide, part);
        }));
    }
    return QtFuture::whenAll(reads.begin(), reads.end())
        .then(QtFuture::Launch::Sync, [](QList<QFuture<QList<QList<EpgProgram>>>> done) {
            QList<QList<EpgProgram>> out;
            // The futures come in the order they were added, not the order they finished, so
            // joining them restores the order of lists that findProgrammes indexes by. An error in
            // one part is rethrown here and fails the whole read.
            for (QFuture<QList<QList<EpgProgram>>>& part : done) out.append(takeOnlyResult(part));
            return out;
        });
}

} // namespace

QFuture<void> RealmEpgRepository::saveSource(const EpgSource& source) {
    return StoreWorkers::write(std::nullopt, [source](Realm& r) {
        RealmEpgSource row = realmEpgSourceFromDomain(source);
        // For a stored source the link in the store wins over the one passed in; only a new row
        // takes its related playlist from source.
        if (const auto stored = r.find<RealmEpgSource>(source.id)) row.related_playlist = stored->related_playlist;
        r.add(row);
    });
}

QFuture<void> RealmEpgRepository::deleteSource(const QString& sourceId) {
    return StoreWorkers::write(std::nullopt, [sourceId](Realm& r) {
        if (!r.find<RealmEpgSource>(sourceId)) return;
        r.remove<RealmEpgSource>(sourceId);
        // A link left behind would still be followed: findProgrammes reads under the id a playlist
        // names, even when no such source is stored.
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
    // On a worker the read runs during the call itself, so the throw for an unknown id is caught
    // and handed back as a failed future.
    try {
        return QtFuture::makeReadyFuture(readSource(workerRealm(), sourceId));
    } catch (...) {
        return QtFuture::makeExceptionalFuture<EpgSource>(std::current_exception());
    }
}

QFuture<QList<QList<EpgProgram>>> RealmEpgRepository::findProgrammes(const QList<Channel>& channels) {
    using Lists = QList<QList<EpgProgram>>;
    // Shared because a QPromise cannot be copied, while settle is copied into continuations that
    // outlive this call.
    auto answer = std::make_shared<QPromise<Lists>>();
    answer->start();
    // Ends the answer with the value of make, or with whatever it throws. Each path below has to
    // call it once: a promise dropped unfinished leaves the caller a cancelled future without a
    // value.
    auto settle = [answer](auto&& make) {
        try {
            answer->addResult(make());
        } catch (...) {
            answer->setException(std::current_exception());
        }
        answer->finish();
    };
    // The continuation takes the future rather than its value, so it also runs when the link read
    // failed; otherwise the error would pass it by and the answer would not be settled.
    RealmHolder::runInWorker([](Realm& data) { return readGuideSourceLinks(data); })
        .then(QtFuture::Launch::Sync, [channels, settle](QFuture<GuideSourceLinks> linksRead) {
            // The (source, key) list of each channel, each list asked for once; -1: none.
            QList<GuideList> lists;
            QList<qsizetype> listOf;
            try {
                const GuideSourceLinks links = valueOf(linksRead);
                QHash<std::pair<QString, QString>, qsizetype> indexOf;
                listOf.reserve(channels.size());
                for (const Channel& c : channels) {
                    // A playlist that is not in the map gives an empty optional, and so counts as
                    // one without a source.
                    const std::optional<QString> source = links.playlistSources.value(c.id.playlistId);
                    if (isNullOrBlank(c.epgName) || isNullOrBlank(source)) {
                        listOf.append(-1);
                        continue;
                    }
                    // Three channels on one source with the keys A, A and none give a single entry
                    // in lists and 0, 0, -1 in listOf.
                    const std::pair<QString, QString> key(*source, *c.epgName);
                    auto at = indexOf.constFind(key);
                    if (at == indexOf.constEnd()) {
                        at = indexOf.insert(key, lists.size());
                        const auto found = links.sources.constFind(*source);
                        // A source that a playlist names but that is not stored is still read,
                        // with an offset of 0.
                        lists.append({*source, *c.epgName, found == links.sources.constEnd() ? 0 : found->offset.count()});
                    }
                    listOf.append(*at);
                }
            } catch (...) {
                // Rethrown inside settle, whose own catch stores it in the answer.
                settle([error = std::current_exception()]() -> Lists { std::rethrow_exception(error); });
                return;
            }
            // Without a list to read the guide store is not asked; listOf then holds only -1, so
            // the empty result is not indexed below.
            QFuture<Lists> read = lists.isEmpty() ? QtFuture::makeReadyFuture(Lists()) : readListsInParts(lists);
            read.then(QtFuture::Launch::Sync, [listOf, settle](QFuture<Lists> done) {
                settle([&] {
                    Lists read = takeOnlyResult(done);
                    // A list asked for by one channel only (the usual case) is moved to it.
                    QList<qsizetype> uses(read.size(), 0);
                    for (qsizetype i : listOf)
                        if (i >= 0) ++uses[i];
                    Lists out;
                    out.reserve(listOf.size());
                    // The count tells the last user of a list: for 0, 0, -1 it starts at 2, the
                    // first channel gets a copy, the second takes the list itself and the third an
                    // empty one. Moving any earlier would leave later channels with an emptied
                    // list.
                    for (qsizetype i : listOf) {
                        if (i < 0) out.append(QList<EpgProgram>());
                        else out.append(--uses[i] == 0 ? std::move(read[i]) : read[i]);
                    }
                    return out;
                });
            });
        });
    return answer->future();
}

} // namespace vireo
