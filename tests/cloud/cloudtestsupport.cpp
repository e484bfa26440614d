/*
 * Drives a local authentication emulator over HTTP, so that tests can create users, set their
 * claims and clear the accounts. The emulator's address comes from a port file, and the account
 * calls share one blocking helper that turns a failed request into a test failure instead of an
 * exception. Tokens of an outside provider are built here as plain text, without any request.
 */
#include "tests/cloud/cloudtestsupport.h"

#include "sources/providers/httprequest.h"

#include <QFile>

namespace vireo::test {

namespace {
HttpResponse adminCall(const QByteArray& method, const QString& path, const nlohmann::json& body = nullptr) {
    HttpRequest request;
    request.method = method;
    request.url = QUrl(authEmulator().toString() + path);
    request.headers = {{"Authorization", "Bearer owner"}, {"Content-Type", "application/json"}};
    if (!body.is_null()) request.body = QByteArray::fromStdString(body.dump());
    request.transferTimeoutMs = 30000;
    auto reply = sendRequest(request);
    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(waitFor(reply, std::chrono::seconds(60))) << path.toStdString();
    try {
        HttpResponse response = reply.result();
        EXPECT_TRUE(response.isSuccess()) << path.toStdString() << ": " << response.body.toStdString();
        return response;
    } catch (const std::exception& e) {
        ADD_FAILURE() << path.toStdString() << ": " << e.what();
        return {};
    }
}
} // namespace

QUrl authEmulator() {
    QFile file(QStringLiteral(VIREO_AUTH_EMULATOR_STATE "/emulator.port"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "The authentication emulator is not running (ctest starts it with the AuthEmulator fixture)";
        return {};
    }
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(file.readAll().trimmed()));
}

QString createEmulatorUser(const QString& email, const QString& password) {
    const HttpResponse r = adminCall("POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=") + kEmulatorApiKey,
                                     {{"email", email.toStdString()}, {"password", password.toStdString()}, {"returnSecureToken", true}});
    // After a failed call the body may be empty; parse then throws, and the caller gets an empty
    // uid.
    try {
        return QString::fromStdString(nlohmann::json::parse(r.body.toStdString()).at("localId").get<std::string>());
    } catch (...) {
        ADD_FAILURE() << "no user made";
        return {};
    }
}

void setEmulatorClaims(const QString& uid, const nlohmann::json& claims) {
    // The claims travel as JSON text inside the JSON body, hence the inner dump():
    // {"sync_enabled": false} is sent as a string.
    adminCall("POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:update").arg(kEmulatorProject),
              {{"localId", uid.toStdString()}, {"customAttributes", claims.dump()}});
}

void clearEmulatorAccounts() {
    adminCall("DELETE", QStringLiteral("/emulator/v1/projects/%1/accounts").arg(kEmulatorProject));
}

QString fakeProviderIdToken(const QString& subject, const QString& email) {
    const nlohmann::json header = {{"alg", "none"}, {"typ", "JWT"}};
    const nlohmann::json claims = {{"sub", subject.toStdString()}, {"email", email.toStdString()}, {"email_verified", true}};
    auto part = [](const nlohmann::json& j) {
        return QString::fromLatin1(QByteArray::fromStdString(j.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // The closing dot leaves the third part of the token, its signature, empty, as "alg": "none"
    // demands.
    return part(header) + u'.' + part(claims) + u'.';
}

} // namespace vireo::test
