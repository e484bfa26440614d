#pragma once

#include "core/sync/utctime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace vireo::sync {

// The JSON documents exchanged with the sync server. Readers are strict: every listed key is
// required and non-null, of its exact JSON type (an integer is no real and a real no integer),
// kind names match one value ignoring letter case; anything else throws AppError and nothing of
// the document is used. Unknown keys are ignored. Writers put the keys in the listed order,
// reals always with a fraction ("0.0") and dates in UTC ("2024-03-05T17:04:09.120Z").

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

enum class SyncContentType { Channel, Movie, Series };
enum class DevicePlatform { Android, AndroidTv, Ios, MacOs, Windows, Unknown };

QString valueName(SyncContentType value);
QString valueName(DevicePlatform value);
// "ContentType.Channel", "Platform.Windows"
QString toText(SyncContentType value);
QString toText(DevicePlatform value);

struct Device {
    QString id;
    QString name;
    QString customName;
    UtcTime firstSeenDate;
    UtcTime lastSeenDate;
    bool isAllowed = false;
    DevicePlatform platform = DevicePlatform::Unknown;

    static Device fromJson(const Json& json);
    QString toString() const;
    bool operator==(const Device&) const = default;
};

struct Playlist {
    QString id;
    QString name;
    QString url;
    UtcTime addDate;
    UtcTime lastModificationDate;

    static Playlist fromJson(const Json& json);
    OrderedJson toJson() const;
    QString toString() const; // the address with its secrets hidden
    bool operator==(const Playlist&) const = default;
};

struct FavoriteContent {
    QString playlist;
    bool isFavorite = false;
    UtcTime date;
    SyncContentType type = SyncContentType::Channel;
    qint64 contentId = 0;

    static FavoriteContent fromJson(const Json& json);
    OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const FavoriteContent&) const = default;
};

struct PendingContent {
    QString playlist;
    UtcTime date;
    bool isDeleted = false;
    SyncContentType type = SyncContentType::Channel;
    qint64 contentId = 0;  // the series' id for an episode
    qint64 episodeId = -1; // -1 for channels and movies
    double percent = 0.0;
    qint64 positionInMilliseconds = 0;

    static PendingContent fromJson(const Json& json);
    OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const PendingContent&) const = default;
};

struct ItemInGroup {
    qint64 id = 0; // the channel's external id
    QString playlist;
    UtcTime date;
    bool isRemoved = false;

    static ItemInGroup fromJson(const Json& json);
    OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const ItemInGroup&) const = default;
};

struct Group {
    QString id;
    QString name;
    SyncContentType type = SyncContentType::Channel;
    UtcTime creationDate;
    UtcTime lastModificationDate;
    QList<ItemInGroup> items;
    bool isDeleted = false;

    static Group fromJson(const Json& json);
    OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const Group&) const = default;
};

// The sync document of one user; only ever read.
struct SyncUser {
    QString uid;
    QList<Device> devices;
    QList<Playlist> playlists;
    QStringList deletedPlaylists;
    QStringList disabledPlaylists;
    QList<FavoriteContent> favorites;
    QList<PendingContent> pending;
    QList<Group> groups;

    static SyncUser fromJson(const Json& json);
    QString toString() const;
    bool operator==(const SyncUser&) const = default;
};

// The body of the favourites, playback and group uploads: one kind of item per upload.
using SyncItems = std::variant<QList<FavoriteContent>, QList<PendingContent>, QList<Group>>;
struct SyncUpload {
    QStringList installedPlaylists;
    SyncItems items;

    OrderedJson toJson() const;
    // The compact UTF-8 text of toJson().
    QByteArray toBody() const;
    bool operator==(const SyncUpload&) const = default;
};

// The message awaited on the Apple sign-in topic; both keys may be null or absent.
struct AppleSignInMessage {
    std::optional<QString> idToken; // "id_token"
    std::optional<QString> code;    // "code"

    static AppleSignInMessage fromJson(const Json& json);
    bool operator==(const AppleSignInMessage&) const = default;
};

// Parses JSON text; throws AppError when it is not JSON.
Json parseJson(const QByteArray& utf8);

// The text of a reply body in the character set of its Content-Type header (UTF-8, ISO-8859-1
// or US-ASCII); UTF-8 when no charset is named or the named one is unknown.
QString decodeReplyText(const QByteArray& body, const QByteArray& contentType);

// A whole reply of the sync server: decoded as decodeReplyText does, a JSON object read by
// SyncUser::fromJson. Throws AppError otherwise.
SyncUser parseSyncUser(const QByteArray& body, const QByteArray& contentType);

} // namespace vireo::sync

namespace vireo {
using sync::SyncUser;
} // namespace vireo
