/*
 * Draws short random record ids, and draws again where an id must be free.
 */
#include "core/epg/recordid.h"

#include "core/apperror.h"

#include <QUuid>

namespace vireo {

QString newRecordId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).section(QLatin1Char('-'), 0, 0).toLower();
}

QString newUniqueRecordId(const std::function<bool(const QString&)>& isTaken) {
    // The limit turns an isTaken that rejects everything into an error instead of an endless loop.
    for (int attempt = 0; attempt < 64; ++attempt) {
        QString id = newRecordId();
        if (!isTaken(id)) return id;
    }
    throw AppError(QStringLiteral("Cannot find a free record id"));
}

} // namespace vireo
