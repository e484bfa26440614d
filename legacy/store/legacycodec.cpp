/*
 * Holds the non-template helpers of the record codec: splitting a name into words, raising the
 * unknown-property error and printing an IsarEpgV3.
 */
#include "legacy/store/legacycodec.h"

#include "core/textform.h"

namespace vireo {

// Two adjacent spaces yield an empty word between them.
QList<QString> legacyNameWords(const QString& name) { return name.split(QLatin1Char(' '), Qt::KeepEmptyParts); }

void throwUnknownLegacyProperty(int id) {
    throw LegacyStoreError(QStringLiteral("Unknown property with id ") + QString::number(id));
}

QString IsarEpgV3::toString() const {
    return TextForm(u"IsarEpgV3")
        .field(u"id", id)
        .field(u"groupName", groupName)
        .field(u"profile", profile)
        .field(u"uniqueId", uniqueId)
        .field(u"start", start)
        .field(u"end", end)
        .field(u"title", title)
        .field(u"description", description)
        .done();
}

} // namespace vireo
