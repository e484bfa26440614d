/*
 * Checks that the settings compiled into the program match the VIREO_ macros field by field, and
 * that byte limits use the right units and have large enough defaults. BuildSettings::fromBuild()
 * supplies the built values, while a plain BuildSettings{} or AnswerLimits shows the defaults. The
 * last test checks how byte counts are turned into text.
 */
#include "core/buildsettings.h"
#include "core/buildsettings_values.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(BuildSettings, EachFieldCarriesItsCacheVariable) {
    const BuildSettings& built = BuildSettings::fromBuild();
    // The address is compared, not the content: repeated calls must answer the same object, so a
    // reference taken once can be kept.
    EXPECT_EQ(&built, &BuildSettings::fromBuild());
    const std::pair<QString, const char*> fields[] = {
        {built.tmdbApiKey, VIREO_TMDB_API_KEY},
        {built.tmdbApiHost, VIREO_TMDB_API_HOST},
        {built.tmdbImageHost, VIREO_TMDB_IMAGE_HOST},
        {built.syncHost, VIREO_SYNC_HOST},
        {built.cloud.apiKey, VIREO_CLOUD_API_KEY},
        {built.cloud.appId, VIREO_CLOUD_APP_ID},
        {built.cloud.messagingSenderId, VIREO_CLOUD_MESSAGING_SENDER_ID},
        {built.cloud.projectId, VIREO_CLOUD_PROJECT_ID},
        {built.cloud.authDomain, VIREO_CLOUD_AUTH_DOMAIN},
        {built.cloud.databaseUrl, VIREO_CLOUD_DATABASE_URL},
        {built.cloud.storageBucket, VIREO_CLOUD_STORAGE_BUCKET},
        {built.cloud.measurementId, VIREO_CLOUD_MEASUREMENT_ID},
        {built.cloudAuthHost, VIREO_CLOUD_AUTH_HOST},
        {built.googleOAuthClientId, VIREO_GOOGLE_OAUTH_CLIENT_ID},
        {built.googleOAuthClientSecret, VIREO_GOOGLE_OAUTH_CLIENT_SECRET},
        {built.companionSite, VIREO_COMPANION_SITE},
        {built.releaseApiHost, VIREO_RELEASE_API_HOST},
        {built.releaseWebHost, VIREO_RELEASE_WEB_HOST},
        {built.releaseOrganisation, VIREO_RELEASE_ORGANISATION},
        {built.demoHost, VIREO_DEMO_HOST},
        {built.videoSiteHost, VIREO_VIDEO_SITE_HOST},
    };
    // Compared as std::string against the macro's text, so the characters count and not the
    // pointers.
    for (const auto& [value, expected] : fields) EXPECT_EQ(value.toStdString(), expected);
}

TEST(BuildSettings, AnswerLimitsCarryTheirCacheVariablesAndSoundDefaults) {
    const AnswerLimits& built = BuildSettings::fromBuild().limits;
    EXPECT_EQ(built, AnswerLimits::fromBuild());
    // The cast comes before the shift, so the result is computed in 64 bits: 8192 MB would be
    // 8589934592 bytes, too much for a 32-bit int.
    EXPECT_EQ(built.listAnswerBytes, qint64(VIREO_MAX_LIST_ANSWER_MB) << 20);
    EXPECT_EQ(built.objectAnswerBytes, qint64(VIREO_MAX_OBJECT_ANSWER_MB) << 20);
    EXPECT_EQ(built.guideDownloadBytes, qint64(VIREO_MAX_GUIDE_DOWNLOAD_MB) << 20);
    EXPECT_EQ(built.guideFreeDiskBytes, qint64(VIREO_MIN_FREE_DISK_MB) << 20);
    // This limit is given in KB, hence the shift by 10 where the others use 20.
    EXPECT_EQ(built.guideTextBytes, qint64(VIREO_MAX_GUIDE_TEXT_KB) << 10);
    // The defaults, which a test's own BuildSettings starts from: a list far above the 300 MB of a
    // million channels, a guide file of several GB.
    const AnswerLimits defaults;
    EXPECT_GE(defaults.listAnswerBytes, qint64(1) << 30);
    EXPECT_GE(defaults.guideDownloadBytes, qint64(8) << 30);
    EXPECT_EQ(BuildSettings{}.limits, defaults);
}

TEST(BuildSettings, SizesReadAsTheirLimits) {
    // Units are powers of 1024. A size between two whole units keeps a fraction: 3 << 29 is
    // 1610612736 bytes, one and a half times 1 << 30, so 1.5 GiB.
    const std::pair<qint64, const char*> cases[] = {
        {100, "100 bytes"}, {64 << 10, "64 KiB"}, {16 << 20, "16 MiB"}, {qint64(1) << 30, "1 GiB"},
        {qint64(8) << 30, "8 GiB"}, {(qint64(3) << 29), "1.5 GiB"}, {qint64(1) << 40, "1 TiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(sizeText(bytes).toStdString(), text);
}
