#pragma once

#include "core/apperror.h"
#include "core/textform.h"
#include "core/util.h"

#include <QStringList>

namespace vireo {

// The value under key; throws "Tried to get item in map with key " + key + " but map has only "
// + the keys, when the key is missing.
template <typename K, typename V>
V requireKey(const OrderedMap<K, V>& map, const K& key) {
    if (auto value = map.value(key)) return *value;
    QStringList keys;
    for (const K& k : map.keys()) keys.append(toText(k));
    throw AppError(QStringLiteral("Tried to get item in map with key ") + toText(key) +
                   QStringLiteral(" but map has only (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

} // namespace vireo
