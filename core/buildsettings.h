#pragma once

#include <QString>

namespace vireo {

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
// Hosts are host names (optionally with ":port"), without scheme; tests make their own values
// pointing at 127.0.0.1.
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

    // The values compiled into this build.
    static const BuildSettings& fromBuild();
    bool operator==(const BuildSettings&) const = default;
};

} // namespace vireo
