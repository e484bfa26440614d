#pragma once

#include "tests/fakes/xmltv/fakeguideserver.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>

namespace vireo::test {

struct OneStreamCatalogueSize {
    int categories = 3; // per kind
    int channels = 5;
    int movies = 3;
    int series = 2;
};

// A local 1-Stream server on 127.0.0.1: the multipart token login, the account, category and
// content lists, item details, the guide and the stream and archive links, all under
// "/play/b2c/v1" (links under "/play"). Tokens expire and can be refused; every request is kept.
class FakeOneStreamServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    explicit FakeOneStreamServer(QObject* parent = nullptr);
    quint16 start(quint16 port = 0);
    QUrl baseUrl() const; // http://127.0.0.1:port
    // The stored playlist address: base with the query username and password.
    QUrl accountUrl() const;

    void setCredentials(const QString& user, const QString& password);
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    void setCatalogue(OneStreamCatalogueSize size) { m_size = size; }
    const OneStreamCatalogueSize& catalogue() const { return m_size; }

    // Lifetime of new tokens; below 0: the login names no expiry.
    void setTokenLifetimeMs(qint64 ms) { m_lifetimeMs = ms; }
    // The exp_date of new tokens is written this far in the past (server-side they stay valid).
    void setReportedExpiryShiftMs(qint64 ms) { m_reportShiftMs = ms; }
    // Requests with this token (or, with refuseAll, every token issued so far) answer 403.
    void refuseToken(const QString& token);
    void refuseAllTokens();
    QStringList issuedTokens() const;

    // Replaces the answer of a path ("/play/b2c/v1/categories/live" …).
    void setAnswer(const QString& path, Answer answer);
    void setGuideFile(const QString& path) { m_guideFile = path; }
    // Folder with "clip.ts"/"clip.mp4" served by the link routes (else a short text body).
    void setMediaDir(const QString& dir) { m_mediaDir = dir; }
    // The catalogue's pictures are named under this server's "/images/", which draws them;
    // otherwise under "http://img.example", which answers nowhere.
    void setServePictures(bool on) { m_servePictures = on; }

    QList<SeenRequest> requests() const;
    QList<SeenRequest> requests(const QString& path) const;
    int loginCount() const { return requests(QStringLiteral("/play/b2c/v1/auth")).size(); }
    void clearRequests();

    // The catalogue's JSON bodies.
    QByteArray categoriesJson(const QString& kind) const;
    QByteArray channelsJson() const;
    QByteArray moviesJson() const;
    QByteArray seriesJson() const;
    QByteArray movieDetailsJson(const QString& id) const;
    QByteArray seriesDetailsJson(const QString& id) const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    Answer login(const SeenRequest& r);
    // 0 when the token is good, else the status to answer (401 unknown or expired, 403 refused).
    int checkToken(const QString& token) const;
    Answer route(const SeenRequest& r, QTcpSocket* socket, bool& streamed);
    // The address of a catalogue picture ("ch1.png", "mv1-back.jpg").
    QString picture(const QString& file) const;

    QString m_user = QStringLiteral("user");
    QString m_password = QStringLiteral("pass");
    OneStreamCatalogueSize m_size;
    qint64 m_lifetimeMs = 3600 * 1000;
    qint64 m_reportShiftMs = 0;
    QHash<QString, qint64> m_tokens; // token -> expiry ms (or -1)
    QSet<QString> m_refused;
    int m_nextToken = 1;
    QHash<QString, Answer> m_answers;
    QString m_guideFile;
    QString m_mediaDir;
    bool m_servePictures = false;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<SeenRequest> m_requests;
};

// The fields of a multipart/form-data body in order (name, value); empty when it is not one.
QList<QPair<QString, QByteArray>> parseMultipartForm(const QByteArray& contentType, const QByteArray& body);

} // namespace vireo::test
