#pragma once

#include "core/records/epg.h"
#include "core/records/ids.h"
#include "core/store/realm.h"

#include <QFuture>

namespace vireo {

// The programmes of one channel ordered by start, moved by the offset of its playlist's guide
// source: empty when the playlist has no source or the channel no guide name; fails when the
// channel or its playlist is not stored.
QList<EpgProgram> readChannelProgrammes(Realm& data, Realm& guide, const ContentId& channel);

// The same in a short-lived worker with handles of its own on both stores.
QFuture<QList<EpgProgram>> findChannelProgrammes(const ContentId& channel, std::optional<StoreConfig> data = std::nullopt,
                                                 std::optional<StoreConfig> guide = std::nullopt);

} // namespace vireo
