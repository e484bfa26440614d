/*
 * Plays both halves of an authorisation-code login with PKCE, without any user interface. A
 * request to /auth is answered at once with a redirect to the caller's own address, and the
 * challenge it carried is stored under a fresh code. The later /token request must bring that code
 * and the verifier whose hash equals the stored challenge. Other paths fall through to
 * missingHandler().
 */
#include "tests/fakes/sync/fakegoogleoauth.h"

#include "tests/fakes/xmltv/httpanswer.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QUrlQuery>
#include <QUuid>

namespace vireo::test {

bool FakeGoogleOAuth::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    if (path == u"/auth") {
        const QUrlQuery q(request.url());
        QUrl back(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery answer;
        if (m_giveUp) {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        } else {
            const QString code = QUuid::createUuid().toString(QUuid::Id128);
            m_challenges.insert(code, q.queryItemValue(QStringLiteral("code_challenge")));
            m_method = q.queryItemValue(QStringLiteral("code_challenge_method"));
            answer.addQueryItem(QStringLiteral("code"), code);
        }
        // The state is echoed on success and on refusal alike, so the client can match the reply
        // to its request in both cases.
        answer.addQueryItem(QStringLiteral("state"), q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        back.setQuery(answer);
        writeHttpAnswer(socket, 302, "text/plain", "", {{"Location", back.toEncoded()}});
        return true;
    }
    if (path == u"/token") {
        const QUrlQuery form(QString::fromUtf8(request.body()));
        const QString code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        const QString verifier = form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded);
        // This is the S256 transformation: SHA-256 of the verifier in URL-safe base64 without
        // padding, so the 32 hash bytes become 43 characters. It is applied whatever method /auth
        // was given.
        const QString expected = QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                                         .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        // The order matters: contains() stops unknown codes, then take() removes the code even if
        // the verifier turns out wrong, so a code works for one attempt only. An empty verifier is
        // refused even when its hash would match.
        if (!m_challenges.contains(code) || m_challenges.take(code) != expected || verifier.isEmpty()) {
            writeHttpAnswer(socket, 400, "application/json", R"({"error":"invalid_grant"})");
            return true;
        }
        ++m_exchanges;
        // The identity token is pasted into the JSON unescaped, so it must not contain quotes,
        // backslashes or control characters.
        const QByteArray body = R"({"access_token":"ya29.fake","expires_in":3599,"token_type":"Bearer","scope":"openid email profile","id_token":")" +
                                m_idToken.toUtf8() + "\"}";
        writeHttpAnswer(socket, 200, "application/json", body);
        return true;
    }
    // Returning false hands the request to missingHandler(), which writes the 404.
    return false;
}

void FakeGoogleOAuth::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    writeHttpAnswer(socket, 404, "text/plain", "Not found");
}

} // namespace vireo::test
