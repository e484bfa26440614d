#pragma once

#include <QString>
#include <QtGlobal>
#include <QUrl>
#include <optional>

namespace vireo {

// How much an outside server may make this program hold or write, and how long one guide text
// may be. An answer past a limit fails with an error that names the limit; what is stored stays.
// The defaults are far above what real servers send (a list of a million channels is about
// 300 MB; the details of a long series a few MB; a guide of a large provider a few GB).
struct AnswerLimits {
    qint64 listAnswerBytes = qint64(1) << 30;    // one list answer (categories, channels, movies, series)
    qint64 objectAnswerBytes = qint64(16) << 20; // one object answer (an account check, the details of one item)
    qint64 guideDownloadBytes = qint64(8) << 30; // one guide file on disk
    qint64 guideFreeDiskBytes = qint64(256) << 20; // left free on the disk while a guide file is written
    qint64 guideTextBytes = qint64(64) << 10;    // one guide text (title, description) in UTF-8; longer ones are cut

    // The limits compiled into this build.
    static const AnswerLimits& fromBuild();
    bool operator==(const AnswerLimits&) const = default;
};

// A size as a limit reads: "1 GiB", "16 MiB", "64 KiB" or "100 bytes".
QString sizeText(qint64 bytes);

// The cloud project's options, as the authentication client takes them.
struct CloudOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString databaseUrl;
    QString storageBucket;
    QString measurementId;
    bool operator==(const CloudOptions&) const = default;
};

// The fixed values of a build. None is committed: each is a CMake cache variable (VIREO_*),
// empty unless the build sets it; a feature whose value is empty says so instead of calling out.
// The answer limits alone have defaults (their own cache variables, VIREO_MAX_*).
// Hosts are host names (optionally with ":port"), without scheme (see hostSettingUrl); tests make
// their own values pointing at 127.0.0.1.
struct BuildSettings {
    // The movie database.
    QString tmdbApiKey;
    QString tmdbApiHost;
    QString tmdbImageHost;
    // The maker's sync server.
    QString syncHost;
    // The cloud project and the authentication service (empty: the public service).
    CloudOptions cloud;
    QString cloudAuthHost;
    // Desktop Google sign-in.
    QString googleOAuthClientId;
    QString googleOAuthClientSecret;
    // The maker's web site for registering and for a forgotten password (a full address).
    QString companionSite;
    // Release checks: the code-hosting service's API host, its web host and the maker's organisation.
    QString releaseApiHost;
    QString releaseWebHost;
    QString releaseOrganisation;
    // The maker's demonstration server: its playlists get no movie-database details.
    QString demoHost;
    // The legal pages: the terms service's host and the maker's path segment there.
    QString legalHost;
    QString legalAccount;
    // The video site whose watch pages play the trailers.
    QString videoSiteHost;
    // Bounds on the answers of outside servers (these have sound defaults).
    AnswerLimits limits;

    // The values compiled into this build, or the ones put in their place for this process.
    static const BuildSettings& fromBuild();
    // Puts other values in place of the compiled ones for the rest of the process (tests that run
    // the application against local servers); nullopt brings the compiled ones back. Called before
    // anything reads them.
    static void overrideForProcess(std::optional<BuildSettings> settings);
    bool operator==(const BuildSettings&) const = default;
};

// The address of a host setting: https with the host ("name" or "name:port"); a loopback host
// given with "http://" in front (a local server) is taken as it stands. Empty when the value is
// empty or more than a host (a path, a query, a user).
QUrl hostSettingUrl(const QString& host);

} // namespace vireo
