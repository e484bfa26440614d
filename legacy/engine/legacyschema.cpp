/*
 * Places each property's slot in a record by running a sum of slot widths from the header onward.
 */
#include "legacy/engine/legacyschema.h"

namespace vireo {

int legacySlotWidth(LegacyPropertyType type) {
    switch (type) {
    case LegacyPropertyType::Bool: return 1;
    case LegacyPropertyType::Long:
    case LegacyPropertyType::Double:
    case LegacyPropertyType::DateTime: return 8;
    default: return 3;
    }
}

LegacyOffsets legacyOffsetsOf(const QList<LegacyPropertySchema>& properties) {
    LegacyOffsets offsets;
    offsets.reserve(properties.size() + 1);
    quint32 at = 2;
    for (const LegacyPropertySchema& p : properties) {
        offsets.push_back(at);
        at += legacySlotWidth(p.type);
    }
    // Bool, Long, String give 2, 3, 11 and the total 14; no properties give just 2.
    offsets.push_back(at);
    return offsets;
}

} // namespace vireo
