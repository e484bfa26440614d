/*
 * Computes how far a playback has got and builds the texts of the user's own records.
 */
#include "core/records/userdata.h"

#include "core/textform.h"

#include <cmath>

namespace vireo {

double Playback::progress() const {
    // Dividing as doubles keeps the fraction: 30000 ms of 120000 ms gives 0.25. Nothing clamps it,
    // so 90000 of 60000 gives 1.5.
    const double result = double(position.count()) / double(duration.count());
    return std::isnan(result) ? 0.0 : result;
}

QString Playback::toString() const {
    return TextForm(u"Playback").field(u"duration", duration).field(u"position", position).done();
}

QString FavoriteData::toString() const {
    return TextForm(u"FavoriteData").field(u"isFavorite", isFavorite).date(u"date", date).done();
}

QString VisibilityData::toString() const {
    return TextForm(u"VisibilityData").field(u"isVisible", isVisible).date(u"date", date).done();
}

} // namespace vireo
