/*
 * Checks the names shown for subtitle and other tracks, and the language table those names rest
 * on. The naming cases use a small hand-written table, so they don't depend on the asset. The
 * asset tests then load the built table itself, followed by a missing and a broken file, both of
 * which must come back as failures.
 */
#include "player/mpv/locales.h"
#include "player/mpv/tracknaming.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;

namespace {
// Keys are the codes found in streams, values the language they stand for. "xyz" and "zzz" are
// left out on purpose, so that cases using them fall back to the title.
const LocalesTable kLocales{{"eng", "en"}, {"ger", "de"}, {"en", "en"}};

MpvTrackEntry entry(QString id, std::optional<QString> title, std::optional<QString> lang) {
    return MpvTrackEntry{std::move(id), std::move(title), std::move(lang)};
}
} // namespace

// A known language wins over the title: "Kommentar" with "ger" becomes "German" in en_US and
// "Deutsch" in de_AT. With neither language nor title, the id is put after "Track", in lower case
// for subtitles. Two blanks before "(forced)" are expected when no language was found.
TEST(TrackNaming, NamesAsTheMenusShowThem) {
    struct Case {
        MpvTrackEntry entry;
        bool subtitle;
        QString locale;
        QString name;
    } cases[] = {
        {entry("1", "English Forced", "eng"), true, "en_US", "english (forced)"},
        {entry("1", "English Forced", "xyz"), true, "en_US", "english  (forced)"},
        {entry("1", "Commentary [Forced]", std::nullopt), true, "en_US", "commentary  (forced)"},
        {entry("3", std::nullopt, std::nullopt), false, "en_US", "Track 3"},
        {entry("auto", std::nullopt, std::nullopt), false, "en_US", "Track auto"},
        {entry("no", std::nullopt, std::nullopt), false, "en_US", "Track no"},
        {entry("auto", std::nullopt, std::nullopt), true, "en_US", "track auto"},
        {entry("no", std::nullopt, std::nullopt), true, "en_US", "track no"},
        {entry("2", "Kommentar", "ger"), false, "en_US", "German"},
        {entry("2", "Kommentar", "ger"), false, "de_AT", "Deutsch"},
        {entry("1", "Main", "eng"), false, "de", "Englisch"},
        {entry("1", "Main", "eng"), false, "tr_TR", QString::fromUtf8("İngilizce")},
        {entry("4", "Director", "zzz"), false, "en_US", "Director"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mpvTrackName(c.entry, c.subtitle, kLocales, c.locale), c.name) << c.entry.id.toStdString();
}

TEST(TrackNaming, WithoutTableTheTitleIsUsed) {
    EXPECT_EQ(mpvTrackName(entry("1", "Main", "eng"), false, {}, "en_US"), "Main");
}

TEST(LocalesAsset, BuiltTableKnowsStreamCodes) {
    auto table = loadLocalesAsset();
    ASSERT_TRUE(table.isSuccess()) << table.error().message().toStdString();
    EXPECT_EQ(table.value().value("ger"), "de");
    EXPECT_EQ(table.value().value("deu"), "de");
    EXPECT_EQ(table.value().value("eng"), "en");
    EXPECT_EQ(table.value().value("fre"), "fr");
    EXPECT_EQ(table.value().value("tur"), "tr");
    EXPECT_EQ(table.value().value("en"), "en");
    EXPECT_GT(table.value().size(), 300);
}

TEST(LocalesAsset, MissingOrMalformedFileFails) {
    EXPECT_TRUE(loadLocalesAsset("/nonexistent/locales.json").isFailure());
    QTemporaryDir dir;
    QFile file(dir.filePath("locales.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[1, 2");
    // Closing flushes the unfinished array to disk before the loader opens the same path.
    file.close();
    const auto result = loadLocalesAsset(file.fileName());
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.error().message().contains("not a JSON object"));
}
