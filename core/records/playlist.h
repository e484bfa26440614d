#pragma once

#include "core/records/enums.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <functional>
#include <variant>

namespace vireo {

// The provider account of a playlist.
struct ProviderData {
    ProviderType providerType = ProviderType::xtream;
    // Server address; carries the user name and password as the query parameters username and password.
    QString url;
    std::optional<qint64> expirationDate;
    QStringList allowedOutputs;
    std::optional<QString> timeZone;

    // The address appears with its secrets hidden.
    QString toString() const;
    bool operator==(const ProviderData&) const = default;
};

// What a playlist imports and when.
struct RefreshPreferences {
    qint64 lastRefresh = 0;
    bool live = true;
    bool movies = true;
    bool series = true;
    std::chrono::milliseconds interval{0}; // stored in whole hours
    QString toString() const;
    bool operator==(const RefreshPreferences&) const = default;
};

struct CloudSyncLinked {
    QString userId;
    qint64 latestSyncDate = 0;
    bool enabled = true;
    QString toString() const;
    bool operator==(const CloudSyncLinked&) const = default;
};

struct CloudSyncOff {
    QString toString() const { return QStringLiteral("CloudSyncOff{}"); }
    bool operator==(const CloudSyncOff&) const = default;
};

using CloudSyncPreferences = std::variant<CloudSyncOff, CloudSyncLinked>;

// One guide source (XMLTV file).
struct EpgSource {
    QString id;
    QString url;
    std::optional<QString> relatedPlaylist; // the playlist whose default source it is
    std::chrono::milliseconds history{0};         // whole days of past programmes to keep
    qint64 lastRefresh = 0;
    QString name;
    std::chrono::milliseconds refreshInterval{0}; // whole hours
    std::chrono::milliseconds offset{0};          // whole minutes, may be negative
    QString toString() const;
    bool operator==(const EpgSource&) const = default;
};

// One configured playlist.
struct PlaylistInfo {
    QString id; // "XC_" or "1S_" + record id; the prefix decides the ProviderType
    QString name;
    ProviderData providerData;
    RefreshPreferences refreshPreferences;
    QList<EpgSource> epgSources;
    CloudSyncPreferences cloudSync;
    bool preferHls = false;
    QString toString() const;
    bool operator==(const PlaylistInfo&) const = default;
};

// Inputs of the playlist save operation.
struct CreatePlaylist {
    PlaylistInfo playlist;
    QString toString() const;
    bool operator==(const CreatePlaylist&) const = default;
};
struct UpdatePlaylist {
    PlaylistInfo playlist;
    QString toString() const;
    bool operator==(const UpdatePlaylist&) const = default;
};
struct ClearPlaylistEpgSource {
    QString toString() const { return QStringLiteral("ClearPlaylistEpgSource{}"); }
    bool operator==(const ClearPlaylistEpgSource&) const = default;
};
// A change of some fields of a stored playlist: edit is applied inside the write to the playlist
// as it is stored then, and only the fields it changed are written, so a field it leaves alone
// keeps what another writer stored meanwhile. Fails when no playlist has the id. `what` names
// the edit in text forms (edits compare by it).
struct EditPlaylist {
    QString what;
    std::function<void(PlaylistInfo&)> edit;
    QString toString() const { return QStringLiteral("EditPlaylist{what: ") + what + QLatin1Char('}'); }
    bool operator==(const EditPlaylist& other) const { return what == other.what; }
};
using PlaylistChange = std::variant<CreatePlaylist, UpdatePlaylist, ClearPlaylistEpgSource, EditPlaylist>;

} // namespace vireo

Q_DECLARE_METATYPE(vireo::ProviderData)
Q_DECLARE_METATYPE(vireo::EpgSource)
Q_DECLARE_METATYPE(vireo::PlaylistInfo)
