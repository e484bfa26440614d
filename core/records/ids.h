#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <functional>
#include <variant>

namespace vireo {

// The provider's own id of a piece of content: an integer for Xtream playlists.
struct IntExternalId {
    qint64 value = 0;
    QString toString() const;
    bool operator==(const IntExternalId&) const = default;
};

// The provider's own id of a piece of content of a 1-Stream playlist (id beginning "1S_").
struct StringExternalId {
    QString value;
    QString toString() const;
    bool operator==(const StringExternalId&) const = default;
};

class ExternalId {
public:
    ExternalId() = default;
    ExternalId(IntExternalId id) : m_value(id) {}
    ExternalId(StringExternalId id) : m_value(std::move(id)) {}

    bool isInt() const { return m_value.index() == 0; }
    bool isString() const { return m_value.index() == 1; }
    // Only valid on the matching kind.
    qint64 intValue() const { return std::get<IntExternalId>(m_value).value; }
    const QString& stringValue() const { return std::get<StringExternalId>(m_value).value; }
    const std::variant<IntExternalId, StringExternalId>& value() const { return m_value; }

    // The decimal digits of an integer id, or the text itself; used in keys and requests.
    QString asText() const;
    QString toString() const;

    // Ids of different kinds never compare equal, even when their digits match.
    bool operator==(const ExternalId&) const = default;

private:
    std::variant<IntExternalId, StringExternalId> m_value;
};

// Playlist id prefix of 1-Stream playlists; every other playlist is an Xtream one.
inline constexpr QLatin1StringView kOneStreamIdPrefix{"1S_"};
inline constexpr QLatin1StringView kXtreamIdPrefix{"XC_"};
bool isOneStreamPlaylistId(const QString& playlistId);

// The identifier of any catalogue item across playlists.
struct ContentId {
    QString playlistId;
    ExternalId externalId;

    // playlistId + "#" + externalId.asText(): the primary key of stored content.
    QString key() const;
    // The inverse of key(). Throws AppError for a key without "#" or, outside 1-Stream
    // playlists, an external part that is not a decimal integer.
    static ContentId parse(const QString& key);

    QString toString() const;
    bool operator==(const ContentId&) const = default;
};

size_t qHash(const ExternalId& id, size_t seed = 0) noexcept;
size_t qHash(const ContentId& id, size_t seed = 0) noexcept;

} // namespace vireo

template <> struct std::hash<vireo::ContentId> {
    size_t operator()(const vireo::ContentId& id) const noexcept { return vireo::qHash(id); }
};
template <> struct std::hash<vireo::ExternalId> {
    size_t operator()(const vireo::ExternalId& id) const noexcept { return vireo::qHash(id); }
};

Q_DECLARE_METATYPE(vireo::ContentId)
