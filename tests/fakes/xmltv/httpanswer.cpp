/*
 * Writes HTTP/1.1 answers straight onto a socket, either whole or piece by piece. The two
 * streaming functions queue a first batch and return; the socket's bytesWritten signal then calls
 * the same lambda again to top up the queue, which keeps memory use bounded and needs a running
 * event loop.
 */
#include "tests/fakes/xmltv/httpanswer.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>

namespace vireo::test {
namespace {
QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    default: return "Status";
    }
}

// Content-Length comes last because its line also carries the blank line that ends the headers.
QByteArray head(int status, const QByteArray& type, qint64 length, const HeaderList& extra) {
    QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (!type.isEmpty()) h += "Content-Type: " + type + "\r\n";
    for (const auto& [k, v] : extra) h += k + ": " + v + "\r\n";
    h += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    return h;
}
} // namespace

void writeHttpAnswer(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body,
                     const HeaderList& extra) {
    socket->write(head(status, contentType, body.size(), extra));
    socket->write(body);
}

void streamHttpFile(QTcpSocket* socket, const QString& path, const QByteArray& contentType, qint64 cutAfter) {
    // Shared with the lambda below, so the file and the byte count outlive this function.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        writeHttpAnswer(socket, 404, "text/plain", "No such file");
        return;
    }
    socket->write(head(200, contentType, file->size(), {}));
    auto sent = std::make_shared<qint64>(0);
    QPointer<QTcpSocket> guard(socket);
    auto pump = [guard, file, sent, cutAfter]() {
        if (!guard) return;
        constexpr qint64 kChunk = 256 * 1024;
        // Tops the queue up to about 1 MiB and then waits for the next bytesWritten.
        while (guard->bytesToWrite() < 4 * kChunk) {
            qint64 want = kChunk;
            // With cutAfter 300000 the reads are 262144 and then 37856 bytes; the next want is 0,
            // which leads to the close below.
            if (cutAfter >= 0) want = std::min(want, cutAfter - *sent);
            const QByteArray data = want > 0 ? file->read(want) : QByteArray();
            if (data.isEmpty()) {
                if (cutAfter >= 0 || file->atEnd()) {
                    // Stops further calls once nothing is left to send. Without a cut the
                    // connection itself stays open.
                    QObject::disconnect(guard, &QTcpSocket::bytesWritten, nullptr, nullptr);
                    if (cutAfter >= 0) {
                        guard->flush();
                        guard->disconnectFromHost();
                    }
                }
                return;
            }
            *sent += data.size();
            guard->write(data);
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

void streamHttpEndless(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& head,
                       const QByteArray& pattern) {
    QByteArray h = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    if (!contentType.isEmpty()) h += "Content-Type: " + contentType + "\r\n";
    // No length is given, so only the end of the connection can end the body.
    h += "Connection: close\r\n\r\n";
    socket->write(h + head);
    // Whole copies of the pattern, about 256 KiB at a time.
    QByteArray chunk;
    if (!pattern.isEmpty()) {
        // A 188-byte pattern gives 1394 copies, or 262072 bytes. Whole copies keep the pattern
        // unbroken from one chunk to the next, and a pattern longer than 256 KiB is still sent
        // once per chunk.
        const qsizetype copies = std::max<qsizetype>(1, (256 * 1024) / pattern.size());
        chunk = pattern.repeated(copies);
    }
    QPointer<QTcpSocket> guard(socket);
    auto pump = [guard, chunk]() {
        // A closed socket queues nothing, so the loop below would never end without the state
        // check. An empty pattern sends the head alone.
        if (!guard || chunk.isEmpty() || guard->state() != QAbstractSocket::ConnectedState) return;
        while (guard->bytesToWrite() < 4 * chunk.size()) guard->write(chunk);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

// When a name occurs more than once, the first value is returned.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

} // namespace vireo::test
