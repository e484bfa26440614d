#pragma once

#include "core/store/realm.h"

namespace vireo {

// Converts a store whose sets are kept in tables keyed by owner (SetLayout::OwnerTable) to sets
// kept in their rows (SetLayout::InRow). Every object keeps its rowid, so its store order, and
// every value of its sets and lists.
StoreMigration setsIntoRows(qint64 fromVersion, const QList<const ClassMapping*>& classes);

} // namespace vireo
