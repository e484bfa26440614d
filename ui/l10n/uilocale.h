#pragma once

#include <QString>
#include <QStringView>

namespace vireo {

// A locale as the interface language sees it: a language with an optional script and region.
// The language is kept in canonical form: a deprecated subtag becomes its current one.
struct UiLocale {
    QString languageCode;
    QString scriptCode;
    QString countryCode;

    // Parses a locale identifier or language tag: "de", "pt_BR", "en-GB", "zh-Hans-CN".
    // Text without a language gives an empty languageCode.
    static UiLocale fromTag(QStringView tag);

    // The language code, then "_" and the region when there is one ("pt_BR", "zh").
    QString toString() const;

    bool operator==(const UiLocale&) const = default;
};

// The current form of a language subtag ("iw" gives "he", "in" gives "id"); any other code as it is.
QString canonicalLanguageCode(const QString& code);

} // namespace vireo
