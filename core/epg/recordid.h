#pragma once

#include <QString>
#include <functional>

namespace vireo {

// The first group of a random version-4 UUID: 8 lowercase hexadecimal digits. The id of new
// guide sources and channel groups, and behind "XC_" or "1S_" of new playlists.
QString newRecordId();

// A newRecordId that isTaken rejects is drawn again: its 32 random bits can collide with a
// stored id, and saving under it would overwrite that record.
QString newUniqueRecordId(const std::function<bool(const QString&)>& isTaken);

} // namespace vireo
