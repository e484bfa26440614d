/*
 * Turns the movie database records into text by chaining one TextForm call per member, in
 * declaration order.
 */
#include "core/records/tmdb.h"

#include "core/textform.h"

namespace vireo {

QString TmdbItem::toString() const {
    // releaseDate is a plain qint64 of milliseconds, so nothing in its type marks it as a time;
    // date() tells TextForm so.
    return TextForm(u"TmdbItem")
        .field(u"id", id)
        .field(u"originalTitle", originalTitle)
        .field(u"title", title)
        .field(u"visual", visual)
        .date(u"releaseDate", releaseDate)
        .field(u"voteAverage", voteAverage)
        .done();
}

QString TmdbCastMember::toString() const {
    return TextForm(u"TmdbCastMember").field(u"profile", profile).field(u"name", name).field(u"character", character).done();
}

QString TmdbRelated::toString() const {
    return TextForm(u"TmdbRelated")
        .field(u"cast", cast)
        .field(u"recommendations", recommendations)
        .field(u"similar", similar)
        .done();
}

} // namespace vireo
