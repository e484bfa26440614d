#include "sources/providers/httprequest.h"

#include "core/apperror.h"
#include "core/buildsettings.h"
#include "core/redact.h"
#include "core/threading/loopthread.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadStorage>
#include <algorithm>
#include <memory>
#include <utility>

namespace vireo {
namespace {

using Promise = std::shared_ptr<QPromise<HttpResponse>>;

constexpr qint64 kBoundedReadBufferBytes = 4 << 20;

void stopNetworkThread();

LoopThread& networkThread() {
    static LoopThread thread(QStringLiteral("Network"));
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine(stopNetworkThread); // replies end before the application object goes
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    return thread;
}

void stopNetworkThread() { networkThread().stop(); }

// The network thread's manager, deleted on that thread when it ends.
QNetworkAccessManager& manager() {
    static QThreadStorage<QNetworkAccessManager*> managers;
    if (!managers.hasLocalData()) managers.setLocalData(new QNetworkAccessManager());
    return *managers.localData();
}

// Whether the transfer itself broke: errors of the network layer (refused, cut off, timed out,
// canceled …), of a proxy, or a broken protocol stream. Other errors only restate an HTTP status
// that came whole (404 as ContentNotFound, a redirect without a target …) and leave the answer.
bool isTransferError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure;
}

void fail(const Promise& promise, const QString& message) {
    promise->setException(std::make_exception_ptr(AppError(message)));
    promise->finish();
}

QNetworkReply* startReply(const HttpRequest& request) {
    QNetworkRequest outgoing(request.url);
    for (const auto& [name, value] : request.headers) outgoing.setRawHeader(name, value);
    outgoing.setTransferTimeout(request.transferTimeoutMs);
    QNetworkAccessManager& network = manager();
    const QByteArray method = request.method.toUpper();

    if (!request.formFields.isEmpty()) {
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : request.formFields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value.toUtf8());
            form->append(part);
        }
        QNetworkReply* reply = method == "GET" || method == "POST" ? network.post(outgoing, form)
                                                                   : network.sendCustomRequest(outgoing, method, form);
        form->setParent(reply);
        return reply;
    }
    if (method == "GET") return network.get(outgoing);
    if (method == "HEAD") return network.head(outgoing);
    if (method == "POST") return network.post(outgoing, request.body);
    if (method == "PUT") return network.put(outgoing, request.body);
    if (method == "DELETE" && request.body.isEmpty()) return network.deleteResource(outgoing);
    return network.sendCustomRequest(outgoing, method, request.body);
}

// Appends what the reply holds to body, keeping room behind its end for parsers that read up to
// 64 bytes past it (so a large answer is parsed where it lies instead of copied). Called as the
// data arrives, so the reply's own buffer never holds the whole answer beside this copy.
void collectBody(QNetworkReply* reply, QByteArray& body) {
    constexpr qint64 kReadPastEnd = 64;
    for (qint64 n = reply->bytesAvailable(); n > 0; n = reply->bytesAvailable()) {
        const qsizetype at = body.size();
        if (body.capacity() - at < n + kReadPastEnd) body.reserve(std::max<qsizetype>(at + n, at + at / 2) + kReadPastEnd);
        body.resize(at + n);
        const qint64 got = reply->read(body.data() + at, n);
        body.resize(at + std::max<qint64>(got, 0));
        if (got <= 0) break;
    }
}

// The body bytes of one answer against its limit; an answer past it ends the transfer.
struct BodyCount {
    BodyLimit limit;
    qint64 received = 0;
    // False (and the error set) once the answer is past the limit.
    bool add(qint64 bytes, QString& error) {
        received += bytes;
        if (limit.bytes <= 0 || received <= limit.bytes) return true;
        error = limit.error();
        return false;
    }
};

// On the network thread.
void start(const HttpRequest& request, const Promise& promise) {
    QNetworkReply* reply = startReply(request);
    if (request.onChunk && request.readBufferBytes > 0) reply->setReadBufferSize(request.readBufferBytes);
    // A bounded answer is held back by the network stack no further than a few MB past what was
    // read: a fast endless answer cannot pile up in its buffers faster than it is counted.
    else if (request.limit.bytes > 0) reply->setReadBufferSize(std::min<qint64>(request.limit.bytes, kBoundedReadBufferBytes));
    auto sinkError = std::make_shared<QString>();
    auto count = std::make_shared<BodyCount>(BodyCount{request.limit});

    // held: the taker is behind; at the end of the transfer what is left is handed on anyway.
    auto drain = [reply, onChunk = request.onChunk, held = request.held, sinkError, count](bool atEnd = false) {
        if (!onChunk) return;
        constexpr qint64 kChunk = 16384;
        while (sinkError->isEmpty() && reply->bytesAvailable() > 0) {
            if (!atEnd && held && held()) return;
            const QByteArray chunk = reply->read(kChunk);
            if (chunk.isEmpty()) return;
            if (!count->add(chunk.size(), *sinkError)) return reply->abort();
            *sinkError = onChunk(chunk);
            if (!sinkError->isEmpty()) reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, onStatus = request.onStatus, sinkError, count]() {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || !sinkError->isEmpty()) return;
        // Each answer (again after a redirect) is counted on its own; one that announces more
        // than the limit ends at once.
        count->received = 0;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!count->add(announced, *sinkError)) return reply->abort();
        count->received = 0;
        if (onStatus) onStatus(status.toInt(), reply->rawHeaderPairs());
    });
    if (request.onChunk) QObject::connect(reply, &QNetworkReply::readyRead, reply, [drain] { drain(); });
    // The reply as long as it lives, for the taker's resume (both only on the network thread).
    auto alive = std::make_shared<QNetworkReply*>(reply);
    if (request.onChunk && request.onResumable) {
        request.onResumable([alive, drain] {
            networkThread().post([alive, drain] {
                if (*alive) drain();
            });
        });
    }
    auto body = std::make_shared<QByteArray>();
    if (!request.onChunk)
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, sinkError, count] {
            if (!sinkError->isEmpty()) return;
            const qsizetype before = body->size();
            collectBody(reply, *body);
            if (!count->add(body->size() - before, *sinkError)) {
                *body = QByteArray();
                reply->abort();
            }
        });

    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, promise, drain, sinkError, body, count, alive, collect = !request.onChunk, url = request.url,
                      timeout = request.transferTimeoutMs]() {
        reply->deleteLater();
        *alive = nullptr;
        if (sinkError->isEmpty()) drain(true);
        if (sinkError->isEmpty() && collect) {
            const qsizetype before = body->size();
            collectBody(reply, *body);
            count->add(body->size() - before, *sinkError);
        }
        if (!sinkError->isEmpty()) return fail(promise, *sinkError);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::OperationCanceledError && timeout > 0)
            return fail(promise, QStringLiteral("Transfer timed out after %1 ms: ").arg(timeout) +
                                     redactSecrets(url.toString()));
        if (isTransferError(error) || (!status.isValid() && error != QNetworkReply::NoError))
            return fail(promise, redactSecrets(reply->errorString()));
        HttpResponse response;
        response.status = status.toInt();
        response.headers = reply->rawHeaderPairs();
        if (collect) response.body = std::exchange(*body, {});
        promise->addResult(std::move(response));
        promise->finish();
    });
}

} // namespace

QString BodyLimit::error() const {
    return QStringLiteral("Answer too large: more than %1, the limit for %2").arg(sizeText(bytes), what);
}

HttpRequest HttpRequest::get(const QUrl& url, const HttpHeaders& headers) {
    HttpRequest request;
    request.url = url;
    request.headers = headers;
    return request;
}

HttpRequest HttpRequest::post(const QUrl& url, const QByteArray& body, const HttpHeaders& headers) {
    HttpRequest request = get(url, headers);
    request.method = "POST";
    request.body = body;
    return request;
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QFuture<HttpResponse> sendRequest(HttpRequest request) {
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();
    QFuture<HttpResponse> future = promise->future();
    const bool posted = networkThread().post([request = std::move(request), promise]() {
        try {
            start(request, promise);
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
        }
    });
    if (!posted) fail(promise, QStringLiteral("The network has stopped (the application is closing)"));
    return future;
}

} // namespace vireo
