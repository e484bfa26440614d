#include "core/buildsettings.h"
#include "core/buildsettings_values.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(BuildSettings, EachFieldCarriesItsCacheVariable) {
    const BuildSettings& built = BuildSettings::fromBuild();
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
    for (const auto& [value, expected] : fields) EXPECT_EQ(value.toStdString(), expected);
}
