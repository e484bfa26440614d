#pragma once

#include <QString>

struct sqlite3;

namespace vireo {

// Unicode case folding (ICU default folding; a combining dot above after i or j is dropped, so
// the Turkish "İ" matches "i"; the dotless "ı" folds to "i" as well).
QString foldCase(const QString& text);

// Registers the SQL function vireo_fold(text) on a connection.
void registerCaseFold(sqlite3* db);

} // namespace vireo
