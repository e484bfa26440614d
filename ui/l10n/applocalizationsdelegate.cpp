/*
 * Chooses the interface language from the user's preferred ones and makes its text object.
 * Choosing always ends in a language of kAppLanguageCodes, whereas loading throws for a language
 * without a text object, so callers resolve first and load afterwards.
 */
#include "ui/l10n/applocalizationsdelegate.h"

#include "core/apperror.h"

namespace vireo {

namespace {

// The match is exact, case included: "DE" does not find "de".
bool hasTable(const QString& languageCode) {
    for (std::u16string_view code : kAppLanguageCodes)
        if (QStringView(code) == languageCode)
            return true;
    return false;
}

} // namespace

QList<UiLocale> supportedAppLocales() {
    QList<UiLocale> locales;
    for (std::u16string_view code : kAppLanguageCodes)
        locales.append(UiLocale{QStringView(code).toString(), {}, {}});
    return locales;
}

// With the language codes "ja" and "pt" the result is "pt". Region and script are left empty, so
// two regional forms of one language resolve to equal locales and AppTexts::choose() sees no
// change between them.
UiLocale resolveAppLocale(const QList<UiLocale>& preferred) {
    for (const UiLocale& locale : preferred)
        if (hasTable(locale.languageCode))
            return UiLocale{locale.languageCode, {}, {}};
    // Needs at least one entry in kAppLanguageCodes.
    return supportedAppLocales().constFirst();
}

UiLocale resolveAppLocale(const QStringList& preferredTags) {
    QList<UiLocale> preferred;
    for (const QString& tag : preferredTags)
        preferred.append(UiLocale::fromTag(tag));
    return resolveAppLocale(preferred);
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const UiLocale& locale) {
    if (auto texts = makeAppLocalizations(locale.languageCode))
        return texts;
    throw AppError(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"")
                   + locale.toString()
                   + QStringLiteral("\". This is likely an issue with the text-table generator. Please "
                                    "report the problem together with the generator configuration "
                                    "that was used."));
}

bool AppLocalizationsDelegate::isSupported(const UiLocale& locale) const {
    return hasTable(locale.languageCode);
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const UiLocale& locale) const {
    return lookupAppLocalizations(locale);
}

} // namespace vireo
