#include "sources/providers/providerhttp.h"

#include "core/apperror.h"
#include "core/redact.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QThreadStorage>

namespace vireo {

namespace {

QByteArray charsetOf(const QByteArray& contentType) {
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray value = part.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
            return value.toLower();
        }
    }
    return {};
}

bool isValidUtf8(const QByteArray& bytes) {
    return simdjson::validate_utf8(bytes.constData(), size_t(bytes.size()));
}

// The reply's body as UTF-8, or the error of the request.
QByteArray bodyOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code < 200 || code > 299) throw AppError(QStringLiteral("Invalid response code %1").arg(code));
    }
    if (reply->error() != QNetworkReply::NoError) throw AppError(redactSecrets(reply->errorString()));
    return decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
}

QNetworkReply* startGet(const QUrl& url, const HttpHeaders& headers) {
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setTransferTimeout(kProviderTransferTimeoutMs);
    return threadNetworkManager().get(request);
}

} // namespace

QNetworkAccessManager& threadNetworkManager() {
    static QThreadStorage<QNetworkAccessManager*> managers;
    if (!managers.hasLocalData()) {
        auto* manager = new QNetworkAccessManager();
        manager->setTransferTimeout(kProviderTransferTimeoutMs);
        managers.setLocalData(manager);
    }
    return *managers.localData();
}

QByteArray decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        if (charset.isEmpty() && !isValidUtf8(body)) return QString::fromLatin1(body).toUtf8();
        return body;
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        // Windows-1252 and its kin: closest to Latin-1; anything else as if no charset were named.
        if (charset.startsWith("windows-125") || charset.startsWith("iso-8859") || charset == "latin1")
            return QString::fromLatin1(body).toUtf8();
        return isValidUtf8(body) ? body : QString::fromLatin1(body).toUtf8();
    }
    return QString(decoder.decode(body)).toUtf8();
}

QFuture<QByteArray> providerGet(const QUrl& url, const HttpHeaders& headers) {
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QNetworkReply* reply = startGet(url, headers);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise]() {
        try {
            promise->addResult(bodyOf(reply));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        reply->deleteLater();
    });
    return promise->future();
}

QFuture<std::shared_ptr<JsonDocument>> providerGetJson(const QUrl& url, const HttpHeaders& headers) {
    return providerGet(url, headers).then([](const QByteArray& body) { return JsonDocument::parse(body); });
}

std::shared_ptr<JsonDocument> providerGetJsonBlocking(const QUrl& url, const HttpHeaders& headers) {
    QNetworkReply* reply = startGet(url, headers);
    std::unique_ptr<QNetworkReply> owner(reply);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return JsonDocument::parse(bodyOf(reply));
}

} // namespace vireo
