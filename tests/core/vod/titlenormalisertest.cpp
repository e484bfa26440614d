/*
 * Checks how raw provider names become a display title and a lower-case text for searching. The
 * table sends one input through both normaliseTitle and ftsName, which shows where they part:
 * ftsName also lowers the case and turns commas into points. Separate tests cover a missing name,
 * a changed default locale and the smaller steps. Of these, matchingForm keeps a year that ftsName
 * would remove.
 */
#include "core/vod/titlenormaliser.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace vireo {
namespace {

struct TitleCase {
    const char* input;
    const char* title;
    const char* fts;
};

class TitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTable, NormalisesAndBuildsTheMatchingForm) {
    const TitleCase& c = GetParam();
    // The inputs are UTF-8 bytes and some hold letters outside ASCII, so they are decoded
    // explicitly and the results compared as UTF-8 again.
    const QString input = QString::fromUtf8(c.input);
    EXPECT_EQ(normaliseTitle(input).toStdString(), std::string(c.title)) << c.input;
    EXPECT_EQ(ftsName(input).toStdString(), std::string(c.fts)) << c.input;
}

// Whether a number goes depends on its value and place: 1999 is dropped after "Blade", 2049 and
// 1899 stay, and 1917 stays when it is the whole name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleTable,
    ::testing::Values(TitleCase{"The Long Road (2019) MULTI 4K HDR", "The Long Road", "the long road"},
                      TitleCase{"Cold Harbour : The Return [FR]", "Cold Harbour: The Return", "cold harbour: the return"},
                      TitleCase{"|EN| Night Train VOSTFR 1080p", "Night Train 1080p", "night train 1080p"},
                      TitleCase{"Blade 2049", "Blade 2049", "blade 2049"},
                      TitleCase{"Blade 1999", "Blade", "blade"},
                      TitleCase{"Blade 1899", "Blade 1899", "blade 1899"},
                      TitleCase{"Blade 0x7D0", "Blade", "blade"}, // hexadecimal 2000
                      TitleCase{"1917", "1917", "1917"},
                      TitleCase{"Movie Full HD", "Movie Full", "movie full"},
                      TitleCase{"Show HDR 10+", "Show 10+", "show 10+"},
                      TitleCase{"A, B : C", "A, B: C", "a. b: c"},
                      TitleCase{"( Title )", "( Title )", "( title )"},
                      TitleCase{"Vostok Station", "Station", "station"},
                      TitleCase{"Le Film (French version)", "Le Film (French version)", "le film (french version)"},
                      TitleCase{"  Two  Blanks  ", "Two Blanks", "two blanks"},
                      TitleCase{"| Lone bar |", "Lone bar", "lone bar"},
                      TitleCase{"Title : Sub", "Title: Sub", "title: sub"},
                      TitleCase{"ISTANBUL GECELERI", "ISTANBUL GECELERI", "istanbul geceleri"},
                      TitleCase{"DIE STRAẞE", "DIE STRAẞE", "die straße"},
                      TitleCase{"", "", ""}));

TEST(TitleNormaliser, NoneGivesTheEmptyText) { EXPECT_EQ(normaliseTitle(std::nullopt), QString()); }

TEST(TitleNormaliser, LowerCaseDoesNotFollowTheLocale) {
    // The Turkish locale would map "I" to the dotless "ı"; the stored form must not.
    const QLocale before;
    // The default locale belongs to the whole process, so it is put back at the end. The checks
    // between use EXPECT, which does not leave the test early and skip that step.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(ftsName(QStringLiteral("ISTANBUL")), QStringLiteral("istanbul"));
    EXPECT_EQ(ftsName(QStringLiteral("İzmir")), QStringLiteral("i̇zmir"));
    QLocale::setDefault(before);
}

TEST(TitleNormaliser, ColonsAndCommasOnly) {
    // Only the blank before a colon is removed and none is added after it, so "B :C" becomes
    // "B:C".
    EXPECT_EQ(closeUpColons(QStringLiteral("A : B :C")), QStringLiteral("A: B:C"));
    EXPECT_EQ(commasToPoints(QStringLiteral("1,2,3")), QStringLiteral("1.2.3"));
    EXPECT_EQ(matchingForm(QStringLiteral("Night Train (2019) , Last Stop : X")),
              QStringLiteral("night train (2019) . last stop: x"));
}

} // namespace
} // namespace vireo
