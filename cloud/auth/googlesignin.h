#pragma once

#include "cloud/auth/authserviceimpl.h"

#include <QUrl>
#include <memory>

namespace vireo {

class UrlLauncher;

// Google's OAuth service as the desktop sign-in uses it (settings of the build; tests point
// them at a local server).
struct GoogleOAuthSetup {
    QString clientId;
    QString clientSecret; // a desktop client's secret is not confidential, but stays a build setting
    QUrl authorizationUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    QUrl tokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    bool isConfigured() const { return !clientId.isEmpty(); }
};

// The loopback flow of an installed application: the authorisation page opens in the system
// browser, the answer comes back to a one-time server on 127.0.0.1, and the code is exchanged
// with a PKCE verifier (S256). Lives on the thread that calls signIn (needs an event loop).
class DesktopGoogleSignIn final : public GoogleSignIn {
public:
    DesktopGoogleSignIn(GoogleOAuthSetup setup, std::shared_ptr<UrlLauncher> browser);
    QFuture<GoogleTokens> signIn() override;
    void signOut() override {} // the desktop flow keeps no Google session of its own

    // base64url(SHA-256(verifier)) without padding.
    static QString pkceChallenge(const QString& verifier);

private:
    GoogleOAuthSetup m_setup;
    std::shared_ptr<UrlLauncher> m_browser;
};

} // namespace vireo
