/*
 * Supplies the values compiled into the build and turns limits and host settings into usable
 * forms. The first read of each set builds it once in a local static, and later reads return the
 * same object. An override for the process is looked at before the compiled settings on every
 * read. Host names stay raw text in the settings until hostSettingUrl checks them and makes an
 * address.
 */
#include "core/buildsettings.h"

#include "core/buildsettings_values.h" // generated from the CMake cache

#include <QRegularExpression>

namespace vireo {

const AnswerLimits& AnswerLimits::fromBuild() {
    // Widened to qint64 before the shift: 2048 MB << 20 is 2^31, which a 32-bit int cannot hold.
    static const AnswerLimits limits{
        .listAnswerBytes = qint64(VIREO_MAX_LIST_ANSWER_MB) << 20,
        .objectAnswerBytes = qint64(VIREO_MAX_OBJECT_ANSWER_MB) << 20,
        .guideDownloadBytes = qint64(VIREO_MAX_GUIDE_DOWNLOAD_MB) << 20,
        .guideFreeDiskBytes = qint64(VIREO_MIN_FREE_DISK_MB) << 20,
        .guideTextBytes = qint64(VIREO_MAX_GUIDE_TEXT_KB) << 10,
    };
    return limits;
}

QString sizeText(qint64 bytes) {
    const struct {
        int shift;
        const char* unit;
    } units[] = {{40, "TiB"}, {30, "GiB"}, {20, "MiB"}, {10, "KiB"}};
    // Largest unit first, so the first non-zero whole part decides. 1536 MiB gives 0 TiB, then 1
    // GiB with a remainder, so "1.5 GiB"; 65536 divides evenly by 1024 and gives "64 KiB"; 100 is
    // zero in all four units and falls through to bytes.
    for (const auto& [shift, unit] : units) {
        const qint64 whole = bytes >> shift;
        if (whole == 0) continue;
        if (whole << shift == bytes) return QStringLiteral("%1 %2").arg(whole).arg(QLatin1String(unit));
        return QStringLiteral("%1 %2").arg(double(bytes) / double(qint64(1) << shift), 0, 'f', 1).arg(QLatin1String(unit));
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}

namespace {
std::optional<BuildSettings>& overridden() {
    static std::optional<BuildSettings> settings;
    return settings;
}

bool isLoopback(const QString& host) {
    static const QRegularExpression v4(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1")
           || v4.match(host).hasMatch();
}
} // namespace

void BuildSettings::overrideForProcess(std::optional<BuildSettings> settings) { overridden() = std::move(settings); }

QUrl hostSettingUrl(const QString& host) {
    const QString name = host.trimmed();
    if (name.isEmpty()) return {};
    const bool plain = name.startsWith(QLatin1String("http://"));
    const QUrl url(plain ? name : QStringLiteral("https://") + name, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return {};
    if (plain && !isLoopback(url.host())) return {};
    return url;
}

const BuildSettings& BuildSettings::fromBuild() {
    // The reference points into the override itself, so replacing the override later changes or
    // ends what callers still hold.
    if (const std::optional<BuildSettings>& other = overridden()) return *other;
    static const BuildSettings settings{
        .tmdbApiKey = QStringLiteral(VIREO_TMDB_API_KEY),
        .tmdbApiHost = QStringLiteral(VIREO_TMDB_API_HOST),
        .tmdbImageHost = QStringLiteral(VIREO_TMDB_IMAGE_HOST),
        .syncHost = QStringLiteral(VIREO_SYNC_HOST),
        .cloud =
            CloudOptions{
                .apiKey = QStringLiteral(VIREO_CLOUD_API_KEY),
                .appId = QStringLiteral(VIREO_CLOUD_APP_ID),
                .messagingSenderId = QStringLiteral(VIREO_CLOUD_MESSAGING_SENDER_ID),
                .projectId = QStringLiteral(VIREO_CLOUD_PROJECT_ID),
                .authDomain = QStringLiteral(VIREO_CLOUD_AUTH_DOMAIN),
                .databaseUrl = QStringLiteral(VIREO_CLOUD_DATABASE_URL),
                .storageBucket = QStringLiteral(VIREO_CLOUD_STORAGE_BUCKET),
                .measurementId = QStringLiteral(VIREO_CLOUD_MEASUREMENT_ID),
            },
        .cloudAuthHost = QStringLiteral(VIREO_CLOUD_AUTH_HOST),
        .googleOAuthClientId = QStringLiteral(VIREO_GOOGLE_OAUTH_CLIENT_ID),
        .googleOAuthClientSecret = QStringLiteral(VIREO_GOOGLE_OAUTH_CLIENT_SECRET),
        .companionSite = QStringLiteral(VIREO_COMPANION_SITE),
        .releaseApiHost = QStringLiteral(VIREO_RELEASE_API_HOST),
        .releaseWebHost = QStringLiteral(VIREO_RELEASE_WEB_HOST),
        .releaseOrganisation = QStringLiteral(VIREO_RELEASE_ORGANISATION),
        .demoHost = QStringLiteral(VIREO_DEMO_HOST),
        .legalHost = QStringLiteral(VIREO_LEGAL_HOST),
        .legalAccount = QStringLiteral(VIREO_LEGAL_ACCOUNT),
        .videoSiteHost = QStringLiteral(VIREO_VIDEO_SITE_HOST),
        .limits = AnswerLimits::fromBuild(),
    };
    return settings;
}

} // namespace vireo
