/*
 * Runs Google's authorisation-code sign-in in the system browser and answers the tokens through a
 * future. signIn builds one Qt flow with its own loopback server and PKCE verifier, connects the
 * flow's outcome signals to a shared Run, and then starts it with grant(). The first outcome
 * settles the promise and disposes of the flow, so separate sign-ins share only the setup and the
 * browser.
 */
#include "cloud/auth/googlesignin.h"

#include "core/apperror.h"
#include "core/platform/urllauncher.h"

#include <QCryptographicHash>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPromise>
#include <QRandomGenerator>

namespace vireo {

DesktopGoogleSignIn::DesktopGoogleSignIn(GoogleOAuthSetup setup, std::shared_ptr<UrlLauncher> browser)
    : m_setup(std::move(setup)), m_browser(std::move(browser)) {}

QString DesktopGoogleSignIn::pkceChallenge(const QString& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QFuture<GoogleTokens> DesktopGoogleSignIn::signIn() {
    if (!m_setup.isConfigured())
        return QtFuture::makeExceptionalFuture<GoogleTokens>(
            std::make_exception_ptr(AppError(QString::fromLatin1(kGoogleNotConfiguredError))));

    struct Run {
        QPromise<GoogleTokens> promise;
        std::unique_ptr<QOAuth2AuthorizationCodeFlow> flow;
        bool done = false;
        // Several signals can report the same failure, for instance error and requestFailed. The
        // done flag lets only the first call settle the promise, which takes a single outcome.
        void finish(std::optional<GoogleTokens> tokens, const QString& error) {
            if (done) return;
            done = true;
            if (tokens) promise.addResult(*tokens);
            else promise.setException(std::make_exception_ptr(AppError(error)));
            promise.finish();
            // The flow and its loopback server go once the current signal has returned.
            if (flow) flow.release()->deleteLater();
        }
    };
    auto run = std::make_shared<Run>();
    run->promise.start();
    run->flow = std::make_unique<QOAuth2AuthorizationCodeFlow>();
    QOAuth2AuthorizationCodeFlow* flow = run->flow.get();
    auto* handler = new QOAuthHttpServerReplyHandler(flow);
    // The handler's constructor already starts listening, and listen() fails on a server that is
    // listening, so it is closed first and then bound to loopback only. Port 0 lets the system
    // pick a free port.
    handler->close();
    if (!handler->listen(QHostAddress::LocalHost, 0)) {
        run->finish(std::nullopt, QStringLiteral("The sign-in could not listen on 127.0.0.1"));
        return run->promise.future();
    }
    handler->setCallbackText(QStringLiteral("Signed in. You can close this window and return to Vireo."));
    flow->setReplyHandler(handler);
    flow->setAuthorizationUrl(m_setup.authorizationUrl);
    flow->setAccessTokenUrl(m_setup.tokenUrl);
    flow->setClientIdentifier(m_setup.clientId);
    flow->setClientIdentifierSharedKey(m_setup.clientSecret);
    flow->setScope(QStringLiteral("openid email profile"));

    // The 48 bytes are twelve whole quint32 values, as generate needs, and encode to exactly 64
    // base64url characters, within the 43 to 128 that PKCE allows.
    QByteArray random(48, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(random.data()),
                                         reinterpret_cast<quint32*>(random.data() + random.size()));
    const QString verifier = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The hash goes out with the browser request and the verifier itself only with the code
    // exchange, where the service compares the two. Both stages therefore have to use the same
    // verifier, which the lambda keeps as a copy.
    flow->setModifyParametersFunction([verifier](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), pkceChallenge(verifier));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            parameters->insert(QStringLiteral("code_verifier"), verifier);
        }
    });

    // The outcome handlers hold the run weakly; only the destroyed handler below holds it
    // strongly, so the run's life is tied to the flow in one place.
    std::weak_ptr<Run> weak = run;
    auto browser = m_browser;
    QObject::connect(flow, &QAbstractOAuth::authorizeWithBrowser, flow, [weak, browser](const QUrl& url) {
        if (!browser || !browser->openExternal(url))
            if (auto r = weak.lock()) r->finish(std::nullopt, QStringLiteral("The browser could not be opened"));
    });
    // The access token is the flow's own token, but the ID token is an extra field of the token
    // answer and is read from extraTokens(). A grant without it counts as a failure.
    QObject::connect(flow, &QAbstractOAuth::granted, flow, [weak, flow] {
        auto r = weak.lock();
        if (!r) return;
        const QString idToken = flow->extraTokens().value(QStringLiteral("id_token")).toString();
        if (idToken.isEmpty()) return r->finish(std::nullopt, QStringLiteral("Google gave no identity token"));
        r->finish(GoogleTokens{idToken, flow->token()}, {});
    });
    QObject::connect(flow, &QAbstractOAuth2::error, flow, [weak](const QString& error, const QString& description, const QUrl&) {
        if (auto r = weak.lock())
            r->finish(std::nullopt, QStringLiteral("Google sign-in failed: ") + (description.isEmpty() ? error : description));
    });
    QObject::connect(flow, &QAbstractOAuth::requestFailed, flow, [weak](QAbstractOAuth::Error) {
        if (auto r = weak.lock()) r->finish(std::nullopt, QStringLiteral("Google sign-in failed"));
    });
    // The flow keeps the run alive until it ends.
    QObject::connect(flow, &QObject::destroyed, [run] {});
    // Comes last because it asks for the browser to be opened, which needs the reply handler, the
    // PKCE parameters and the connections in place.
    flow->grant();
    return run->promise.future();
}

} // namespace vireo
