#pragma once

#include <QMetaType>
#include <QString>

namespace vireo {

// Text forms are "TypeName.value"; valueName() gives the bare value name.

// Provider kind of a playlist; also the registry names "xtream" and "oneStream".
enum class ProviderType { xtream, oneStream };
// Where details of a movie or series come from. local and tmdb come first; every later value is a provider.
enum class Source { local, tmdb, xtream, oneStream };
// Content kind of a category and of a change event; the position is the stored category type.
enum class CategoryType { live, movies, series };
// The special live-TV lists; the position chooses the list and its title.
enum class Kind { recentlyAdded, recentlyWatched, favorites };
using ChannelListKind = Kind;

QString valueName(ProviderType value);
QString valueName(Source value);
QString valueName(CategoryType value);
QString valueName(Kind value);

QString toText(ProviderType value);
QString toText(Source value);
QString toText(CategoryType value);
QString toText(Kind value);

// oneStream for an id beginning "1S_", xtream for any other.
ProviderType providerTypeOf(const QString& playlistId);
// The Source of a provider kind.
Source sourceOf(ProviderType type);
// True for every Source after local and tmdb.
inline bool isProvider(Source source) { return static_cast<int>(source) > static_cast<int>(Source::tmdb); }

} // namespace vireo

Q_DECLARE_METATYPE(vireo::ProviderType)
Q_DECLARE_METATYPE(vireo::Source)
Q_DECLARE_METATYPE(vireo::CategoryType)
Q_DECLARE_METATYPE(vireo::Kind)
