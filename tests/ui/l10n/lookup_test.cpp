// Choosing the interface language and looking up its texts.
#include "core/apperror.h"
#include "ui/l10n/applocalizationsdelegate.h"

#include <gtest/gtest.h>

namespace vireo {
namespace {

// fromTag takes both separators, evens out the case, drops an encoding such as .UTF-8 and replaces
// outdated codes (iw becomes he). A tag with no language in it, such as "12", gives an empty
// locale instead of an error.
TEST(UiLocaleTest, ParsesNamesAndTags) {
    struct Case {
        const char* tag;
        UiLocale locale;
        const char* text;
    };
    // The script is kept in the locale but left out of toString: zh-Hans-CN holds Hans and prints
    // zh_CN.
    const Case cases[] = {
        {"pt_BR", {"pt", "", "BR"}, "pt_BR"},
        {"en-GB", {"en", "", "GB"}, "en_GB"},
        {"zh-Hans-CN", {"zh", "Hans", "CN"}, "zh_CN"},
        {"zh", {"zh", "", ""}, "zh"},
        {"DE", {"de", "", ""}, "de"},
        {"de_DE.UTF-8", {"de", "", "DE"}, "de_DE"},
        {"es-419", {"es", "", "419"}, "es_419"},
        {"iw-IL", {"he", "", "IL"}, "he_IL"},
        {"in", {"id", "", ""}, "id"},
        {"mo", {"ro", "", ""}, "ro"},
        {"yuu", {"yug", "", ""}, "yug"},
        {"", {"", "", ""}, ""},
        {"12", {"", "", ""}, ""},
    };
    for (const Case& c : cases) {
        const UiLocale locale = UiLocale::fromTag(QString::fromLatin1(c.tag));
        EXPECT_EQ(locale, c.locale) << c.tag;
        EXPECT_EQ(locale.toString(), QLatin1String(c.text)) << c.tag;
    }
}

TEST(ResolveAppLocaleTest, FirstSupportedLanguageElseGerman) {
    struct Case {
        QStringList preferred;
        const char* language;
    };
    // The order of the list decides: zh-Hans-CN and ja are unsupported, so fr-CA wins before en is
    // reached. German is the fallback for an empty list as for one with no match.
    const Case cases[] = {
        {{"pt_BR"}, "pt"},
        {{"pt-PT"}, "pt"},
        {{"en_GB"}, "en"},
        {{"zh"}, "de"},
        {{}, "de"},
        {{"zh-Hans-CN", "ja", "fr-CA", "en"}, "fr"},
        {{"tr-TR"}, "tr"},
        {{"it_CH", "de"}, "it"},
        {{"es-419"}, "es"},
        {{"C"}, "de"},
    };
    for (const Case& c : cases) {
        const UiLocale locale = resolveAppLocale(c.preferred);
        // The result carries the language alone: pt_BR and pt-PT both come back as plain pt.
        EXPECT_EQ(locale, (UiLocale{QString::fromLatin1(c.language), {}, {}})) << c.preferred.join(',').toStdString();
    }
}

TEST(LookupAppLocalizationsTest, SupportedListIsInTableOrder) {
    QStringList codes;
    for (const UiLocale& locale : supportedAppLocales())
        codes.append(locale.toString());
    EXPECT_EQ(codes, (QStringList{"de", "en", "es", "fr", "it", "pt", "tr"}));
}

TEST(LookupAppLocalizationsTest, RegionDoesNotMatter) {
    EXPECT_EQ(lookupAppLocalizations(UiLocale::fromTag(u"pt"))->localeName(), u"pt");
    EXPECT_EQ(lookupAppLocalizations(UiLocale::fromTag(u"pt_PT"))->home(), u"Início");
    EXPECT_EQ(lookupAppLocalizations(UiLocale::fromTag(u"en_GB"))->home(), u"Home");
}

TEST(LookupAppLocalizationsTest, UnsupportedLocaleFails) {
    // EXPECT_THROW would not look at the message, so the exception is caught by hand; ADD_FAILURE
    // covers a lookup that returns normally.
    const auto expectFailure = [](const char* tag, const char* shown) {
        try {
            lookupAppLocalizations(UiLocale::fromTag(QString::fromLatin1(tag)));
            ADD_FAILURE() << tag << " was looked up";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"")
                          + QLatin1String(shown)
                          + "\". This is likely an issue with the text-table generator. Please report the "
                            "problem together with the generator configuration that was used.");
        }
    };
    expectFailure("zh", "zh");
    // The message names the locale as toString prints it, after parsing: the script is gone here,
    // and iw_IL below shows as he_IL.
    expectFailure("zh-Hant-TW", "zh_TW");
    expectFailure("iw_IL", "he_IL");
}

TEST(AppLocalizationsDelegateTest, SupportsTheSevenAndLoadsAFreshObject) {
    for (const char* tag : {"de", "en_US", "es", "fr_CA", "it", "pt_BR", "tr"})
        EXPECT_TRUE(appLocalizationsDelegate.isSupported(UiLocale::fromTag(QString::fromLatin1(tag)))) << tag;
    // Languages match by exact code: deu is not taken for de, and an empty locale does not fall
    // back to German as an empty list does in resolveAppLocale.
    for (const char* tag : {"zh", "nl", "he", "", "deu"})
        EXPECT_FALSE(appLocalizationsDelegate.isSupported(UiLocale::fromTag(QString::fromLatin1(tag)))) << tag;

    const auto first = appLocalizationsDelegate.load(UiLocale::fromTag(u"fr"));
    const auto second = appLocalizationsDelegate.load(UiLocale::fromTag(u"fr"));
    // Both objects are still held, so different addresses prove that load made two and did not
    // hand out a shared one.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->settings(), u"Paramètres");
    EXPECT_THROW(appLocalizationsDelegate.load(UiLocale::fromTag(u"nl")), AppError);
}

} // namespace
} // namespace vireo
