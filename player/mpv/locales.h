#pragma once

#include "core/result.h"

#include <QHash>
#include <QString>

namespace vireo {

// Language codes as streams declare them ("eng", "ger", "en" …) to their two-letter code.
using LocalesTable = QHash<QString, QString>;

// The resource path of the language table built with the application.
QString localesAssetPath();

// Reads "assets/locales.json": an object keyed by language code whose values carry "639-1".
Result<LocalesTable> loadLocalesAsset(const QString& path = localesAssetPath());

// The process-wide table read at start-up (empty until set).
const LocalesTable& appLocales();
void setAppLocales(LocalesTable table);

} // namespace vireo
