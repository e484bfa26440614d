#pragma once

#include "tests/fakes/xtream/fakextreamcatalogue.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

namespace vireo::test {

// One request the fake server received.
struct RecordedRequest {
    QByteArray method;
    QString path;                              // decoded path
    QByteArray rawQuery;                       // query as sent
    QList<QPair<QString, QString>> query;      // form-decoded, in order
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 receivedMs = 0;                     // steady clock

    QByteArray header(const QByteArray& name) const;
    QString queryValue(const QString& name) const;
    bool hasQuery(const QString& name) const;
    QString action() const { return queryValue(QStringLiteral("action")); }
};

// A canned answer that replaces the generated one.
struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // The first half of the body is sent at once, the rest when releaseHeld() is called.
    bool holdRest = false;
    // When not empty: after the body, this is sent again and again without end, with no length
    // (what a server address gives that points at a live stream).
    QByteArray repeated;
};

// A local Xtream codes server: player_api.php, xmltv.php and the live/, movie/, series/ and
// timeshift media routes, over a generated catalogue. Records every request. Listens on
// 127.0.0.1 only. Lives on the thread that made it.
class FakeXtreamServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeXtreamServer(QObject* parent = nullptr);
    ~FakeXtreamServer() override;

    // Answers the port (0 on failure).
    quint16 start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QUrl baseUrl() const; // http://127.0.0.1:port

    void setCredentials(const QString& user, const QString& password);
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    void setCatalogue(XtreamCatalogueSize size);
    const FakeXtreamCatalogue& catalogue() const { return m_catalogue; }

    // Replaces the answer of an action ("" is the account check; "get_vod_info:ID" one item).
    void setResponse(const QString& action, FakeResponse response);
    void clearResponses();
    // Content type of the generated JSON answers (real servers name no charset).
    void setJsonContentType(const QByteArray& type) { m_jsonType = type; }

    // Folder holding "clip.ts", "clip.mp4" and "hls/index.m3u8" (see FakeMediaFiles).
    void setMediaDir(const QString& dir) { m_mediaDir = dir; }
    // Live .ts answers repeat the clip without end at its own pace (for people watching; off in
    // tests). clipSeconds is the clip's length, which sets the pace.
    void setLiveLoop(bool on, int clipSeconds = 30) {
        m_liveLoop = on;
        m_clipSeconds = std::max(1, clipSeconds);
    }

    // Pictures under /images/ (the catalogue's artwork) are generated PNGs; a name given here
    // ("movie-3") answers 404 instead.
    void setBrokenArtwork(const QStringList& names) { m_brokenArtwork = names; }

    // The answers whose first half has been written and whose rest waits (holdRest).
    int heldAnswers() const { return int(m_held.size()); }
    void releaseHeld();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString& action) const; // player_api.php only
    void clearRequests();

signals:
    void requestReceived(const QString& path);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    FakeResponse playerApi(const RecordedRequest& r);
    bool serveMedia(const RecordedRequest& r, const QHttpServerRequest& request, QTcpSocket* socket);
    QByteArray cached(const QString& action);
    QByteArray artwork(const QString& name);

    FakeXtreamCatalogue m_catalogue;
    QString m_user = QStringLiteral("user");
    QString m_password = QStringLiteral("pass");
    QHash<QString, FakeResponse> m_overrides;
    QHash<QString, QByteArray> m_cache;
    QList<std::function<void()>> m_held; // each writes the rest of an answer
    QHash<QString, QByteArray> m_artwork;
    QStringList m_brokenArtwork;
    QByteArray m_jsonType = "application/json";
    QString m_mediaDir;
    bool m_liveLoop = false;
    int m_clipSeconds = 30;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
};

// Decodes an application/x-www-form-urlencoded query ('+' is a space).
QList<QPair<QString, QString>> decodeFormQuery(const QByteArray& query);

} // namespace vireo::test
