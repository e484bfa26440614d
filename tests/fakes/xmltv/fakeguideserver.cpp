/*
 * Records each request, then answers it in one of three ways chosen by the setters: an endless
 * stream, a fixed status and body, or a file streamed from disk. The path plays no part in the
 * choice.
 */
#include "tests/fakes/xmltv/fakeguideserver.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QMutexLocker>
#include <QTcpSocket>

namespace vireo::test {

SeenRequest seenRequestOf(const QHttpServerRequest& request) {
    SeenRequest r;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: r.method = "GET"; break;
    case QHttpServerRequest::Method::Post: r.method = "POST"; break;
    // Other methods are all recorded under this one word.
    default: r.method = "OTHER";
    }
    r.path = request.url().path();
    r.query = request.url().query(QUrl::FullyEncoded).toUtf8();
    r.headers = request.headers();
    r.body = request.body();
    return r;
}

FakeGuideServer::FakeGuideServer(QObject* parent) : QAbstractHttpServer(parent) {}

// The system picks the port, so url() gives a usable address only after this.
quint16 FakeGuideServer::start() {
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port;
}

QUrl FakeGuideServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QList<SeenRequest> FakeGuideServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

bool FakeGuideServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(seenRequestOf(request));
    }
    // An endless pattern wins over a fixed answer, and that over the file. To get the file back,
    // the pattern must be empty and the status 0.
    if (!m_endless.isEmpty())
        streamHttpEndless(socket, 200, "application/xml", m_endlessHead, m_endless);
    else if (m_status != 0)
        writeHttpAnswer(socket, m_status, "text/html", m_body);
    else
        streamHttpFile(socket, m_file, m_file.endsWith(".gz") ? "application/gzip" : "application/xml", m_cutAfter);
    return true;
}

} // namespace vireo::test
