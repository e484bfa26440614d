/*
 * Builds a map of screen texts whose keys repeat the field names, so a reader finds a text by
 * name. The filter, removal, add-to and hide texts are not put into it.
 */
#include "player/livetv/livetvtexts.h"

namespace vireo {

QVariantMap LiveTvTexts::toMap() const {
    return {{QStringLiteral("noProgramFound"), noProgramFound}, {QStringLiteral("noDescription"), noDescription},
            {QStringLiteral("categories"), categories},         {QStringLiteral("addGroup"), addGroup},
            {QStringLiteral("selectGroup"), selectGroup},       {QStringLiteral("watch"), watch},
            {QStringLiteral("catchupNotAvailable"), catchupNotAvailable}, {QStringLiteral("live"), live},
            {QStringLiteral("catchup"), catchup},               {QStringLiteral("guide"), guide}};
}

} // namespace vireo
