#pragma once

#include "tests/fakes/xtream/fakextreamserver.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QMutex>
#include <nlohmann/json.hpp>

namespace vireo::test {

using Json = nlohmann::ordered_json;

// A local movie-database server (REST version 3) over titles that the test sets, answering in
// the shapes of the real service: details with append_to_response (images, videos, season/N,
// credits, recommendations, similar), search and trending pages, and its error objects for a
// wrong api_key (401) and an unknown id (404). Records every request. Listens on 127.0.0.1 only.
class FakeTmdbServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";
    enum class Kind { movie, tv };

    explicit FakeTmdbServer(QObject* parent = nullptr);
    quint16 start();
    QUrl baseUrl() const;

    // The details object of a title (without appended parts).
    void setDetails(Kind kind, qint64 id, Json details);
    // An appended part of a title: "images", "videos", "credits", "recommendations", "similar".
    void setPart(Kind kind, qint64 id, const QString& part, Json value);
    void setSeason(qint64 tvId, qint64 season, Json value);
    // The "results" of the trending week and of every search of a kind.
    void setTrending(Kind kind, Json results);
    void setSearchResults(Kind kind, Json results);
    // Replaces every answer of a path.
    void setResponse(const QString& path, FakeResponse response);

    QList<RecordedRequest> requests() const;
    void clearRequests();

    // List entries in the service's shape.
    static Json movieEntry(qint64 id, const QString& title, const QString& originalTitle, const QString& releaseDate = {});
    static Json tvEntry(qint64 id, const QString& name, const QString& originalName, const QString& firstAirDate = {});

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    FakeResponse answer(const RecordedRequest& r) const;
    FakeResponse details(Kind kind, qint64 id, const RecordedRequest& r) const;
    static QString keyOf(Kind kind, qint64 id) { return QStringLiteral("%1/%2").arg(int(kind)).arg(id); }

    quint16 m_port = 0;
    QHash<QString, Json> m_details;
    QHash<QString, Json> m_parts; // kind/id/part
    Json m_trending[2];
    Json m_search[2];
    QHash<QString, FakeResponse> m_overrides;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
};

} // namespace vireo::test
