/*
 * Reads the stored programmes of one channel by joining two stores: the data store names the guide
 * source and the channel's guide name, and the guide store holds the rows under that pair. The
 * reading itself works on handles the caller has opened. The asynchronous variant opens both
 * stores in a worker and passes them on.
 */
#include "sources/xmltv/channelprogrammes.h"

#include "core/apperror.h"
#include "core/epg/epgprograms.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "core/store/storefiles.h"

namespace vireo {
namespace {
bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }
} // namespace

QList<EpgProgram> readChannelProgrammes(Realm& data, Realm& guide, const ContentId& channelId) {
    const QString key = channelId.key();
    const auto channel = data.find<RealmChannel>(key);
    if (!channel) throw AppError(QStringLiteral("Cannot find channel with id ") + key);
    const auto playlist = data.find<RealmPlaylist>(channelId.playlistId);
    if (!playlist) throw AppError(QStringLiteral("Cannot find playlist with id ") + channelId.playlistId);
    const std::optional<QString>& sourceId = playlist->epg_source;
    // Also guards the dereferences below: both optionals hold a text from here on.
    if (isBlank(sourceId) || isBlank(channel->epg_name)) return {};
    const auto source = data.find<RealmEpgSource>(*sourceId);
    // A source that is no longer stored counts as offset 0; 90 minutes become 5400000 ms.
    const std::chrono::milliseconds offset = std::chrono::minutes(source ? source->offset_minutes : 0);

    QList<EpgProgram> out;
    for (const auto& row : guide.objects<RealmEpg>(Query().equals(QStringLiteral("source_id"), *sourceId)
                                                        .equals(QStringLiteral("epg_id"), *channel->epg_name)
                                                        .orderBy(QStringLiteral("\"start_seconds_utc\" ASC"))))
        out.append(epgProgramFromRealm(row, offset));
    return out;
}

QFuture<QList<EpgProgram>> findChannelProgrammes(const ContentId& channel, std::optional<StoreConfig> data,
                                                 std::optional<StoreConfig> guide) {
    return RealmHolder::runInWorker(data, [channel, guide](Realm& realm) {
        // Opened inside the worker, so the handle is used on the thread that made it; if opening
        // throws, there is nothing to close.
        auto guideStore = Realm::open(guide ? *guide : epgStoreConfig());
        try {
            auto programmes = readChannelProgrammes(realm, *guideStore, channel);
            guideStore->close();
            return programmes;
        } catch (...) {
            // The guide handle is closed on the failing path too, before the exception leaves the
            // worker.
            guideStore->close();
            throw;
        }
    });
}

} // namespace vireo
