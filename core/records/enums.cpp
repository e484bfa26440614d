/*
 * Names the enum values and leads from a playlist id to its provider type and on to its source.
 * toText() puts the type name before valueName(), so the bare names are spelled in one place.
 */
#include "core/records/enums.h"

#include "core/records/ids.h"

namespace vireo {

// Whatever is not xtream gives "oneStream", so a new ProviderType needs its own case here and in
// sourceOf().
QString valueName(ProviderType value) {
    return value == ProviderType::xtream ? QStringLiteral("xtream") : QStringLiteral("oneStream");
}

QString valueName(Source value) {
    // There is no default label, which lets the compiler warn when a new Source lacks a case.
    switch (value) {
    case Source::local: return QStringLiteral("local");
    case Source::tmdb: return QStringLiteral("tmdb");
    case Source::xtream: return QStringLiteral("xtream");
    case Source::oneStream: return QStringLiteral("oneStream");
    }
    // Reached only by a number cast to Source that matches no enumerator; toText() then gives just
    // "Source.".
    return {};
}

QString valueName(CategoryType value) {
    switch (value) {
    case CategoryType::live: return QStringLiteral("live");
    case CategoryType::movies: return QStringLiteral("movies");
    case CategoryType::series: return QStringLiteral("series");
    }
    return {};
}

QString valueName(Kind value) {
    switch (value) {
    case Kind::recentlyAdded: return QStringLiteral("recentlyAdded");
    case Kind::recentlyWatched: return QStringLiteral("recentlyWatched");
    case Kind::favorites: return QStringLiteral("favorites");
    }
    return {};
}

QString toText(ProviderType value) { return QStringLiteral("ProviderType.") + valueName(value); }
QString toText(Source value) { return QStringLiteral("Source.") + valueName(value); }
QString toText(CategoryType value) { return QStringLiteral("CategoryType.") + valueName(value); }
QString toText(Kind value) { return QStringLiteral("Kind.") + valueName(value); }

// "1S_7" gives oneStream; "XC_7" and even an empty id give xtream.
ProviderType providerTypeOf(const QString& playlistId) {
    return isOneStreamPlaylistId(playlistId) ? ProviderType::oneStream : ProviderType::xtream;
}

Source sourceOf(ProviderType type) { return type == ProviderType::xtream ? Source::xtream : Source::oneStream; }

} // namespace vireo
