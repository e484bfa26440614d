#pragma once

#include "core/records/content.h"

namespace vireo {

// One entry of a trending, search, recommendation or similar list of the movie database.
struct TmdbItem {
    qint64 id = 0;
    QString originalTitle;
    QString title;
    Visual visual;
    std::optional<qint64> releaseDate;
    std::optional<double> voteAverage;
    QString toString() const;
    bool operator==(const TmdbItem&) const = default;
};

struct TmdbCastMember {
    std::optional<QString> profile; // image address
    QString name;
    QString character;
    QString toString() const;
    bool operator==(const TmdbCastMember&) const = default;
};

struct TmdbRelated {
    QList<TmdbCastMember> cast;
    QList<TmdbItem> recommendations;
    QList<TmdbItem> similar;
    QString toString() const;
    bool operator==(const TmdbRelated&) const = default;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::TmdbItem)
Q_DECLARE_METATYPE(vireo::TmdbRelated)
