#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace vireo::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Writes a whole HTTP/1.1 answer (status line, headers, Content-Length, body) on the socket.
void writeHttpAnswer(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body,
                     const HeaderList& extra = {});

// Streams a file as the body of a 200 answer, in chunks as the socket drains; with cutAfter >= 0
// the connection is closed after that many body bytes although the length promised the whole file.
void streamHttpFile(QTcpSocket* socket, const QString& path, const QByteArray& contentType, qint64 cutAfter = -1);

// Answers with status, then head, then pattern again and again without end, as fast as the
// socket drains (no length: the answer a server address gives that points at a live stream).
// Stops when the client goes.
void streamHttpEndless(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& head,
                       const QByteArray& pattern);

// The value of a header, by case-insensitive name; empty when absent.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name);

} // namespace vireo::test
