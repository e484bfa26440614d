#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QUrl>

namespace vireo::test {

// A local OAuth 2.0 authorisation server in the shape of Google's for installed applications:
// /auth answers with a redirect to the loopback address carrying a code (or error=access_denied
// once the user "gives up"), /token exchanges the code when the PKCE verifier matches the
// S256 challenge and answers an access token and an unsigned identity token.
class FakeGoogleOAuth : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeGoogleOAuth(QObject* parent = nullptr) : QAbstractHttpServer(parent) {}
    quint16 start() { return m_port = listen(QHostAddress::LocalHost, 0); }
    QUrl authorizationUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/auth").arg(m_port)); }
    QUrl tokenUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(m_port)); }

    void setIdToken(const QString& token) { m_idToken = token; }
    void setGiveUp(bool giveUp) { m_giveUp = giveUp; }
    int exchanges() const { return m_exchanges; }
    QString lastChallengeMethod() const { return m_method; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    quint16 m_port = 0;
    QString m_idToken;
    bool m_giveUp = false;
    int m_exchanges = 0;
    QString m_method;
    QHash<QString, QString> m_challenges; // code → challenge
};

} // namespace vireo::test
