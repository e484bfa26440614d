#pragma once

#include "tests/fakes/xmltv/httpanswer.h"

#include <QAbstractHttpServer>
#include <QMutex>
#include <QUrl>

namespace vireo::test {

// One request seen by a fake server.
struct SeenRequest {
    QByteArray method;
    QString path;
    QByteArray query;
    HeaderList headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
};

// A local HTTP server (127.0.0.1) answering every GET with one guide file, streamed from disk.
class FakeGuideServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeGuideServer(QObject* parent = nullptr);
    quint16 start();
    QUrl url(const QString& path = QStringLiteral("/guide.xml")) const;

    void setFile(const QString& path) { m_file = path; }
    // Answers with this status and body instead of the file (status 0: the file).
    void setAnswer(int status, const QByteArray& body) { m_status = status, m_body = body; }
    // Closes the connection after this many body bytes (-1: never).
    void setCutAfter(qint64 bytes) { m_cutAfter = bytes; }
    // Answers with head, then pattern without end (an empty pattern: the file or answer above).
    void setEndless(const QByteArray& head, const QByteArray& pattern) { m_endlessHead = head, m_endless = pattern; }

    QList<SeenRequest> requests() const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    QString m_file;
    int m_status = 0;
    QByteArray m_body;
    qint64 m_cutAfter = -1;
    QByteArray m_endlessHead, m_endless;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<SeenRequest> m_requests;
};

// Records a request in the form the fakes keep.
SeenRequest seenRequestOf(const QHttpServerRequest& request);

} // namespace vireo::test
