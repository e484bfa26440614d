/*
 * Runs a small HTTP file server on a second thread and logs what was asked of it. The constructor
 * starts the thread and waits until the worker listens, so url() is usable right after. On that
 * thread each socket collects bytes until a request head is complete; answer() then logs the
 * request through record() and writes the file, a byte range or an error. The log is shared by
 * both threads and guarded by m_mutex.
 */
#include "tests/fakes/media/mediafileserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

namespace vireo::test {

class MediaFileServerWorker : public QObject {
public:
    // m_server is a child of the worker so that moveToThread takes it along; otherwise its events
    // would stay with the constructing thread.
    explicit MediaFileServerWorker(MediaFileServer* owner) : m_owner(owner), m_server(this) {}

    quint16 listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
        });
        // Port 0 lets the system pick a free port, which serverPort then tells.
        m_server.listen(QHostAddress::LocalHost, 0);
        return m_server.serverPort();
    }

private:
    void serve(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A head can arrive in several pieces, so nothing is answered until the blank line
            // that ends it is in the buffer.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            answer(socket, buffer->left(end));
            buffer->clear();
        });
    }

    void answer(QTcpSocket* socket, const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        RecordedRequest request;
        request.method = QString::fromLatin1(requestLine.value(0));
        request.path = QUrl::fromPercentEncoding(requestLine.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splits at the first colon, so "Host: localhost:8080" keeps its port in the value.
            // The range lookup below relies on the lower-case names.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        m_owner->record(request);

        const QString relative = request.path.section(QLatin1Char('?'), 0, 0);
        const QString file = QDir(m_owner->m_root).filePath(relative.mid(1));
        QFile f(file);
        const bool inside = QFileInfo(file).canonicalFilePath().startsWith(QDir(m_owner->m_root).canonicalPath());
        if (!inside || !QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray data = f.readAll();
        qint64 from = 0, to = data.size() - 1;
        bool partial = false;
        const QByteArray range = request.headers.value("range");
        if (range.startsWith("bytes=")) {
            const QList<QByteArray> parts = range.mid(6).split('-');
            from = parts.value(0).toLongLong();
            // to is inclusive. With 1000 bytes, "bytes=100-" sends 100 to 999, "bytes=0-4999" is
            // cut to 0 to 999, and "bytes=1000-" leaves from above to and ends in 416.
            if (!parts.value(1).isEmpty()) to = qMin<qint64>(parts.value(1).toLongLong(), data.size() - 1);
            partial = true;
        }
        if (from > to && data.size() > 0) {
            socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray body = data.mid(from, to - from + 1);
        QByteArray type = "application/octet-stream";
        if (file.endsWith(".m3u8")) type = "application/vnd.apple.mpegurl";
        else if (file.endsWith(".ts")) type = "video/mp2t";
        QByteArray out = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        out += "Content-Type: " + type + "\r\nAccept-Ranges: bytes\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n";
        if (partial)
            out += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
                   QByteArray::number(data.size()) + "\r\n";
        out += "\r\n";
        socket->write(out);
        if (request.method != QLatin1String("HEAD")) socket->write(body);
        // Closes only after the pending bytes are written, so the body is not cut off.
        socket->disconnectFromHost();
    }

    MediaFileServer* m_owner;
    QTcpServer m_server;
};

MediaFileServer::MediaFileServer(QString root) : m_root(std::move(root)) {
    auto* worker = new MediaFileServerWorker(this);
    worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until listen() has run on the worker's thread, so m_port is set before the
    // constructor returns. The thread must already be started, or this call would wait forever.
    QMetaObject::invokeMethod(worker, [this, worker] { m_port = worker->listen(); }, Qt::BlockingQueuedConnection);
}

MediaFileServer::~MediaFileServer() {
    // The worker reads m_root and writes the log through its owner, so its thread must have ended
    // before the members are destroyed.
    m_thread.quit();
    m_thread.wait();
}

QUrl MediaFileServer::url(const QString& relativePath) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(relativePath));
}

QList<RecordedRequest> MediaFileServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void MediaFileServer::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void MediaFileServer::record(RecordedRequest request) {
    QMutexLocker lock(&m_mutex);
    m_requests.append(std::move(request));
}

} // namespace vireo::test
