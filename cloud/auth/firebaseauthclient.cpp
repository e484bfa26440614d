/*
 * Turns sign-in, token refresh, profile lookup and account deletion into POST requests to the
 * authentication service and reads the JSON answers into plain structs. A request passes through
 * call, which sends it, lets answerJson turn an error answer into an AppError, and hands a good
 * answer to the reader given for that request. The client keeps no session: callers pass in the ID
 * or refresh token and get the new values back.
 */
#include "cloud/auth/firebaseauthclient.h"

#include "core/apperror.h"
#include "core/sync/syncdocuments.h"
#include "sources/providers/httprequest.h"

#include <QDateTime>
#include <QUrlQuery>

namespace vireo {

namespace {

using Json = nlohmann::json;

std::string str(const QString& text) { return text.toStdString(); }
// Gives an empty string both for a missing key and for a value that is not a string, so readers
// test isEmpty() and meet no JSON type error.
QString text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The body of an answer; an error answer throws its text.
Json answerJson(const HttpResponse& response) {
    Json json;
    try {
        json = sync::parseJson(response.body);
    } catch (const AppError&) {
        throw AppError(QStringLiteral("The authentication service answered %1 without a readable body").arg(response.status));
    }
    // An answer fails by its status or by its content, so a 200 that carries an error member is an
    // error too.
    if (!response.isSuccess() || json.contains("error")) {
        // Two shapes are read: {"error":{"message":"EMAIL_NOT_FOUND"}} gives the message,
        // {"error":"invalid_grant"} gives the string itself. With neither, a 503 becomes "HTTP
        // 503".
        const Json error = json.value("error", Json::object());
        QString code = error.is_object() ? text(error, "message") : QString();
        if (code.isEmpty() && error.is_string()) code = QString::fromStdString(error.get<std::string>());
        if (code.isEmpty()) code = QStringLiteral("HTTP %1").arg(response.status);
        throw AppError(firebaseErrorText(code));
    }
    if (!json.is_object()) throw AppError(QStringLiteral("The authentication service's answer is not a JSON object"));
    return json;
}

// The lifetime is read as a string of seconds: "3600" read at 1,000,000 ms gives 4,600,000 ms. A
// missing, unreadable or non-string value counts as one hour. The time is on this machine's clock
// and counts from the reading of the answer.
qint64 expiry(const Json& j, const char* key) {
    bool ok = false;
    qint64 seconds = text(j, key).toLongLong(&ok);
    if (!ok) seconds = 3600;
    return QDateTime::currentMSecsSinceEpoch() + seconds * 1000;
}

// Reader for both sign-in calls. A missing uid or ID token is refused here, while a missing
// refresh token comes through as an empty string.
FirebaseSession sessionOf(const Json& j) {
    FirebaseSession s{text(j, "localId"), text(j, "idToken"), text(j, "refreshToken"), expiry(j, "expiresIn")};
    if (s.uid.isEmpty() || s.idToken.isEmpty()) throw AppError(QStringLiteral("Auth failed, user is null"));
    return s;
}

HttpRequest jsonPost(const QUrl& url, const Json& body) {
    HttpRequest request = HttpRequest::post(url, QByteArray::fromStdString(body.dump()), {{"Content-Type", "application/json"}});
    request.transferTimeoutMs = FirebaseAuthClient::kTransferTimeoutMs;
    return request;
}

// Fn maps a checked JSON object to the result. It is skipped when the request fails, and that
// exception, like one thrown by answerJson or read, ends up in the returned future. No context
// object is given, so read may run on the thread that finishes the request and must not touch
// thread-bound state.
template <typename Fn>
auto call(HttpRequest request, Fn read) {
    return sendRequest(std::move(request)).then([read](const HttpResponse& response) { return read(answerJson(response)); });
}

} // namespace

FirebaseEndpoints FirebaseEndpoints::fromSettings(const BuildSettings& settings) {
    const QString host = settings.cloudAuthHost.trimmed();
    if (!host.isEmpty()) return emulator(QUrl(QStringLiteral("http://") + host), settings.cloud.apiKey);
    return FirebaseEndpoints{QUrl(QStringLiteral("https://identitytoolkit.googleapis.com/v1")),
                             QUrl(QStringLiteral("https://securetoken.googleapis.com/v1")), settings.cloud.apiKey};
}

// The public host names become the first path segment under base. A slash at the end of base is
// dropped so that the joined path does not get two.
FirebaseEndpoints FirebaseEndpoints::emulator(const QUrl& base, const QString& apiKey) {
    const QString root = base.toString(QUrl::StripTrailingSlash);
    return FirebaseEndpoints{QUrl(root + QStringLiteral("/identitytoolkit.googleapis.com/v1")),
                             QUrl(root + QStringLiteral("/securetoken.googleapis.com/v1")), apiKey};
}

// Decodes the middle one of the token's dot-separated parts and does not check the signature. Text
// without a dot, a payload that is not JSON and JSON that is not an object each give an empty
// object.
Json idTokenClaims(const QString& idToken) {
    const QStringList parts = idToken.split(u'.');
    if (parts.size() < 2) return Json::object();
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    try {
        Json claims = sync::parseJson(payload);
        return claims.is_object() ? claims : Json::object();
    } catch (const AppError&) {
        return Json::object();
    }
}

// The method follows a colon, not a slash: "lookup" gives a path ending in /accounts:lookup, with
// the API key as the key query item.
QUrl FirebaseAuthClient::accountsUrl(const QString& method) const {
    QUrl url(m_endpoints.identityToolkit.toString(QUrl::StripTrailingSlash) + QStringLiteral("/accounts:") + method);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_endpoints.apiKey);
    url.setQuery(query);
    return url;
}

QFuture<FirebaseSession> FirebaseAuthClient::signInWithPassword(const QString& email, const QString& password) const {
    return call(jsonPost(accountsUrl(QStringLiteral("signInWithPassword")),
                         {{"email", str(email)}, {"password", str(password)}, {"returnSecureToken", true}}),
                sessionOf);
}

QFuture<FirebaseSession> FirebaseAuthClient::signInWithIdp(const QString& providerId, const std::optional<QString>& idToken,
                                                           const std::optional<QString>& accessToken) const {
    QUrlQuery post;
    // QUrlQuery leaves a plus sign as it is, and a form reader takes it for a space, so tokens are
    // percent-encoded first: a+b goes in as a%2Bb, and FullyEncoded does not encode it again.
    if (idToken) post.addQueryItem(QStringLiteral("id_token"), QString::fromLatin1(QUrl::toPercentEncoding(*idToken)));
    if (accessToken) post.addQueryItem(QStringLiteral("access_token"), QString::fromLatin1(QUrl::toPercentEncoding(*accessToken)));
    post.addQueryItem(QStringLiteral("providerId"), providerId);
    return call(jsonPost(accountsUrl(QStringLiteral("signInWithIdp")),
                         {{"postBody", str(post.toString(QUrl::FullyEncoded))},
                          {"requestUri", "http://localhost"},
                          {"returnSecureToken", true},
                          {"returnIdpCredential", true}}),
                sessionOf);
}

// Unlike the accounts calls, this one sends a form body and reads snake_case names (user_id,
// id_token), so sessionOf cannot serve as its reader.
QFuture<FirebaseSession> FirebaseAuthClient::refresh(const QString& refreshToken) const {
    QUrl url(m_endpoints.secureToken.toString(QUrl::StripTrailingSlash) + QStringLiteral("/token"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_endpoints.apiKey);
    url.setQuery(query);
    const QByteArray body = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
    HttpRequest request = HttpRequest::post(url, body, {{"Content-Type", "application/x-www-form-urlencoded"}});
    request.transferTimeoutMs = kTransferTimeoutMs;
    return call(std::move(request), [](const Json& j) {
        FirebaseSession s{text(j, "user_id"), text(j, "id_token"), text(j, "refresh_token"), expiry(j, "expires_in")};
        // Only the ID token is required; an empty uid or refresh token is passed on to the caller.
        if (s.idToken.isEmpty()) throw AppError(QStringLiteral("The authentication service gave no ID token"));
        return s;
    });
}

QFuture<FirebaseProfile> FirebaseAuthClient::lookup(const QString& idToken) const {
    return call(jsonPost(accountsUrl(QStringLiteral("lookup")), {{"idToken", str(idToken)}}), [](const Json& j) {
        const Json users = j.value("users", Json::array());
        // A successful answer without a user is treated as a deleted account and gets the text of
        // the service's own USER_NOT_FOUND code.
        if (!users.is_array() || users.empty() || !users[0].is_object()) throw AppError(firebaseErrorText(QStringLiteral("USER_NOT_FOUND")));
        const Json& user = users[0];
        FirebaseProfile profile;
        profile.uid = text(user, "localId");
        const QString email = text(user, "email");
        if (!email.isEmpty()) profile.email = email;
        const Json providers = user.value("providerUserInfo", Json::array());
        if (providers.is_array())
            for (const Json& p : providers)
                if (p.is_object()) profile.providerIds << text(p, "providerId");
        return profile;
    });
}

// The answer's content is ignored, but it still has to be a JSON object without an error, or the
// future fails.
QFuture<void> FirebaseAuthClient::deleteAccount(const QString& idToken) const {
    return call(jsonPost(accountsUrl(QStringLiteral("delete")), {{"idToken", str(idToken)}}), [](const Json&) {});
}

QString firebaseErrorText(const QString& code) {
    // A code can carry detail, so it is cut at the first space and then at the first colon:
    // "INVALID_PASSWORD : detail" and "INVALID_PASSWORD: detail" both give INVALID_PASSWORD.
    const QString key = code.section(u' ', 0, 0).section(u':', 0, 0).trimmed();
    static const QHash<QString, QString> texts = {
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("There is no user record corresponding to this identifier. The user may have been deleted.")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("The password is invalid or the user does not have a password.")},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("The supplied auth credential is incorrect, malformed or has expired.")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("The email address is badly formatted.")},
        {QStringLiteral("MISSING_PASSWORD"), QStringLiteral("The password is missing.")},
        {QStringLiteral("MISSING_EMAIL"), QStringLiteral("The email address is missing.")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("The user account has been disabled by an administrator.")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("There is no user record corresponding to this identifier. The user may have been deleted.")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("The user's credential is no longer valid. The user must sign in again.")},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("The user's credential is no longer valid. The user must sign in again.")},
        {QStringLiteral("INVALID_ID_TOKEN"), QStringLiteral("The user's credential is no longer valid. The user must sign in again.")},
        {QStringLiteral("INVALID_IDP_RESPONSE"), QStringLiteral("The supplied auth credential is malformed or has expired.")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("Access to this account has been temporarily disabled due to many failed login attempts.")},
    };
    // The fallback is the whole code, not the cut key, so an unlisted code keeps its detail and
    // "HTTP 503" stays intact.
    return texts.value(key, code);
}

} // namespace vireo
