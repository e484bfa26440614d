/*
 * Renders the catalogue records as labelled text and copies movies and series with other images.
 * Each toString chains its members onto a temporary TextForm in a fixed order and ends with
 * done(). Points in time go through date(), because their qint64 type does not tell them from
 * ordinary numbers such as num.
 */
#include "core/records/content.h"

#include "core/textform.h"

namespace vireo {

QString ContentName::toString() const {
    return TextForm(u"ContentName").field(u"raw", raw).field(u"title", title).done();
}

QString Description::toString() const {
    return TextForm(u"Description").field(u"shortText", shortText).field(u"longText", longText).done();
}

QString Visual::toString() const {
    return TextForm(u"Visual").field(u"backdrop", backdrop).field(u"cover", cover).field(u"logo", logo).done();
}

QString Category::toString() const {
    return TextForm(u"Category")
        .field(u"type", type)
        .field(u"id", id)
        .field(u"name", name)
        .field(u"num", num)
        .field(u"visibility", visibility)
        .done();
}

// Of the inherited members, playback is included, while containerExtensions is left out, being
// always empty for a channel.
QString Channel::toString() const {
    return TextForm(u"Channel")
        .field(u"id", id)
        .field(u"categories", categories)
        .field(u"name", name)
        .field(u"icon", icon)
        .field(u"num", num)
        .field(u"epgName", epgName)
        .field(u"replayDuration", replayDuration)
        .field(u"currentProgram", currentProgram)
        .field(u"favorite", favorite)
        .field(u"visibility", visibility)
        .date(u"addDate", addDate)
        .field(u"oneStreamReplayId", oneStreamReplayId)
        .field(u"playback", playback)
        .done();
}

QString Episode::toString() const {
    return TextForm(u"Episode")
        .field(u"identifier", identifier)
        .field(u"series", series)
        .field(u"season", season)
        .field(u"num", num)
        .field(u"name", name)
        .field(u"description", description)
        .field(u"visual", visual)
        .field(u"duration", duration)
        .date(u"lastModificationDate", lastModificationDate)
        .done();
}

// Movie and Series do not redeclare this, so containerExtensions, playback and episodes are
// missing from their text. Equality does compare those, so two unequal movies can print the same.
QString Vod::toString() const {
    return TextForm(u"Vod")
        .field(u"identifier", identifier)
        .field(u"categories", categories)
        .field(u"name", name)
        .field(u"visual", visual)
        .field(u"favoriteData", favoriteData)
        .field(u"visibilityData", visibilityData)
        .field(u"description", description)
        .date(u"lastModificationDate", lastModificationDate)
        .date(u"releaseDate", releaseDate)
        .field(u"duration", duration)
        .field(u"ratingOnTen", ratingOnTen)
        .field(u"tmdbId", tmdbId)
        .field(u"youtubeTrailer", youtubeTrailer)
        .field(u"hasDetails", hasDetails)
        .done();
}

// Replaces all three images together: one that is absent in other becomes absent in the copy and
// is not kept from this movie.
Movie Movie::withVisual(Visual other) const {
    Movie copy = *this;
    copy.visual = std::move(other);
    return copy;
}

// Works on a Series rather than on the Vod base, since a Vod copy would lose the episodes.
Series Series::withVisual(Visual other) const {
    Series copy = *this;
    copy.visual = std::move(other);
    return copy;
}

} // namespace vireo
