#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QUrl>
#include <memory>

namespace vireo::test {

// One request as the server saw it; header names are lower case.
struct RecordedRequest {
    QString method;
    QString path;
    QHash<QByteArray, QByteArray> headers;
};

// Serves the files of a folder over HTTP/1.1 on 127.0.0.1 (byte ranges, one request per
// connection) from a thread of its own, and records every request. Unknown paths get 404.
class MediaFileServer {
public:
    explicit MediaFileServer(QString root);
    ~MediaFileServer();

    quint16 port() const { return m_port; }
    // http://127.0.0.1:port/relativePath
    QUrl url(const QString& relativePath) const;
    QList<RecordedRequest> requests() const;
    void clearRequests();

private:
    friend class MediaFileServerWorker;
    void record(RecordedRequest request);

    QString m_root;
    quint16 m_port = 0;
    QThread m_thread;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_requests;
};

} // namespace vireo::test
