#pragma once

#include "core/records/enums.h"
#include "core/records/epg.h"
#include "core/records/ids.h"
#include "core/records/userdata.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace vireo {

struct ContentName {
    QString raw;                  // as the provider gave it; empty when none
    std::optional<QString> title; // the name to show
    QString toString() const;
    bool operator==(const ContentName&) const = default;
};

struct Description {
    std::optional<QString> shortText;
    std::optional<QString> longText;
    QString toString() const;
    bool operator==(const Description&) const = default;
};

// Image addresses.
struct Visual {
    std::optional<QString> backdrop;
    std::optional<QString> cover;
    std::optional<QString> logo;
    QString toString() const;
    bool operator==(const Visual&) const = default;
};

struct Category {
    CategoryType type = CategoryType::live;
    ContentId id;
    QString name;
    qint64 num = 0; // the provider's position
    // Present when the category has stored user data; isVisible is the negation of its hidden mark.
    std::optional<VisibilityData> visibility;
    QString toString() const;
    bool operator==(const Category&) const = default;
};

// Content that is played by address.
struct Playable {
    QStringList containerExtensions; // always empty for a channel
    std::optional<Playback> playback;
    bool operator==(const Playable&) const = default;
};

struct Channel : Playable {
    ContentId id;
    QList<ContentId> categories;
    QString name;
    std::optional<QString> icon;
    qint64 num = 0;
    std::optional<QString> epgName;
    std::chrono::milliseconds replayDuration{0}; // whole hours of catch-up, 0 when none
    std::optional<EpgProgram> currentProgram;
    std::optional<FavoriteData> favorite;
    std::optional<VisibilityData> visibility;
    qint64 addDate = 0;
    std::optional<QString> oneStreamReplayId;
    QString toString() const;
    bool operator==(const Channel&) const = default;
};

struct Episode : Playable {
    ContentId identifier;
    ContentId series;
    qint64 season = 0;
    qint64 num = 0;
    ContentName name;
    Description description;
    Visual visual;
    std::optional<std::chrono::milliseconds> duration; // whole minutes
    qint64 lastModificationDate = 0;
    // "Episode{identifier: …}"; the playable fields are not part of it.
    QString toString() const;
    bool operator==(const Episode&) const = default;
};

// Base of Movie and Series.
struct Vod {
    ContentId identifier;
    QList<ContentId> categories;
    ContentName name;
    Visual visual;
    std::optional<FavoriteData> favoriteData;
    std::optional<VisibilityData> visibilityData;
    Description description;
    qint64 lastModificationDate = 0;
    std::optional<qint64> releaseDate;
    std::optional<std::chrono::milliseconds> duration;
    std::optional<double> ratingOnTen;
    std::optional<qint64> tmdbId;
    std::optional<QString> youtubeTrailer; // the trailer's video id
    bool hasDetails = false;
    // "Vod{identifier: …}", shared by movies and series.
    QString toString() const;
    bool operator==(const Vod&) const = default;
};

struct Movie : Vod {
    QStringList containerExtensions;
    std::optional<Playback> playback;
    Movie withVisual(Visual other) const;
    bool operator==(const Movie&) const = default;
};

struct Series : Vod {
    QList<Episode> episodes; // empty unless read with its episodes
    Series withVisual(Visual other) const;
    bool operator==(const Series&) const = default;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::Category)
Q_DECLARE_METATYPE(vireo::Channel)
Q_DECLARE_METATYPE(vireo::Episode)
Q_DECLARE_METATYPE(vireo::Movie)
Q_DECLARE_METATYPE(vireo::Series)
