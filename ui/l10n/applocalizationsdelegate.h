#pragma once

#include "ui/l10n/applocalizations.h"
#include "ui/l10n/uilocale.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace vireo {

// The supported locales, one per language table, in the order de, en, es, fr, it, pt, tr.
QList<UiLocale> supportedAppLocales();

// The interface language for the user's preferred languages (most wanted first): the first whose
// language code has a table, region and script aside; otherwise the first supported locale (German).
UiLocale resolveAppLocale(const QList<UiLocale>& preferred);
UiLocale resolveAppLocale(const QStringList& preferredTags);

// The language object for the locale's language code. Throws AppError for any other language.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const UiLocale& locale);

// Loads the language objects for the localisation scope.
class AppLocalizationsDelegate {
public:
    bool isSupported(const UiLocale& locale) const;
    // A new language object at every call, made at once; throws AppError when not supported.
    std::shared_ptr<const AppLocalizations> load(const UiLocale& locale) const;
};

inline constexpr AppLocalizationsDelegate appLocalizationsDelegate{};

} // namespace vireo
