#pragma once

// The one asynchronous HTTP road of the clients (providers, movie database, guide download,
// cloud account and sync). A request is handed to the process's network thread, which owns the
// only QNetworkAccessManager of these clients, and answers through a QFuture: no caller blocks,
// no caller needs an event loop of its own and no reply object crosses threads.
//
//   sendRequest(HttpRequest::get(url, headers)).then(QtFuture::Launch::Async, parse)
//
// The future completes on the network thread: keep plain continuations short (status checks,
// decoding) and move parsing off it (QtFuture::Launch::Async) or to a context object
// (future.then(context, …), or thenOn/mapFuture of core/result.h).
//
// Failures: a network error, a transfer that breaks off or stalls past the request's time-out,
// fails the future with an AppError of the network error text, its account secrets redacted.
// Every HTTP status is an answer: the caller decides what a status means. A body past the
// request's limit (announced or received) ends the transfer and fails the future with the
// limit's error.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

namespace vireo {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The time-out the provider clients use: a transfer that receives nothing for this long fails.
inline constexpr int kProviderTransferTimeoutMs = 60000;

// The most body bytes one answer may bring, and what its error calls such an answer.
struct BodyLimit {
    qint64 bytes = 0; // 0: no bound
    QString what;     // e.g. "a list answer"
    // "Answer too large: more than 1 GiB, the limit for a list answer".
    QString error() const;
};

struct HttpRequest {
    QByteArray method = "GET"; // GET, POST, PUT, PATCH, DELETE, HEAD …
    QUrl url;
    HttpHeaders headers;   // sent as given, after Qt's own
    QByteArray body;       // sent for any method other than GET and HEAD when not empty
    // When not empty: sent instead of body as a multipart/form-data body, one text part per field
    // in this order (method POST unless another is set).
    QList<QPair<QString, QString>> formFields;
    int transferTimeoutMs = kProviderTransferTimeoutMs; // 0: none
    BodyLimit limit;

    // Streaming: when onChunk is set, the body is handed over in pieces as it arrives instead of
    // being collected (HttpResponse::body stays empty). Both are called on the network thread,
    // in order, before the future completes. onStatus comes once per HTTP status received (again
    // after a redirect), with that answer's headers. onChunk answering a non-empty text aborts the
    // transfer and fails the future with that text.
    std::function<void(int status, const HttpHeaders& headers)> onStatus;
    std::function<QString(const QByteArray& chunk)> onChunk;
    qint64 readBufferBytes = 0; // with onChunk: what the network stack may hold back (0: no bound)
    // With onChunk, for a taker that may fall behind: while held() answers true (asked on the
    // network thread before each chunk) no more of the body is read, and the network stack holds
    // what comes meanwhile (within its read buffer); onResumable is handed, once and before the
    // first chunk, the function (callable from any thread) that reads on once the taker can.
    std::function<bool()> held;
    std::function<void(std::function<void()> resume)> onResumable;

    static HttpRequest get(const QUrl& url, const HttpHeaders& headers = {});
    static HttpRequest post(const QUrl& url, const QByteArray& body, const HttpHeaders& headers = {});
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    HttpHeaders headers; // as received

    bool isSuccess() const { return status >= 200 && status <= 299; }
    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    QByteArray contentType() const { return header("Content-Type"); }
};

// Starts the request on the network thread; may be called from any thread.
QFuture<HttpResponse> sendRequest(HttpRequest request);

} // namespace vireo
