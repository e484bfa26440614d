#include "sources/providers/providerhttp.h"

#include "core/apperror.h"

#include <QStringDecoder>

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

} // namespace

bool namesUtf8(const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    return charset.isEmpty() || charset == "utf-8" || charset == "utf8";
}

QByteArray decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (namesUtf8(contentType)) {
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

QByteArray providerBody(const HttpResponse& response) {
    if (!response.isSuccess()) throw AppError(QStringLiteral("Invalid response code %1").arg(response.status));
    return decodeBody(response.body, response.contentType());
}

QFuture<QByteArray> providerGet(const QUrl& url, const HttpHeaders& headers) {
    return sendRequest(HttpRequest::get(url, headers)).then(QtFuture::Launch::Sync, providerBody);
}

QFuture<std::shared_ptr<JsonDocument>> providerGetJson(const QUrl& url, const HttpHeaders& headers) {
    return providerGet(url, headers).then(QtFuture::Launch::Async, [](const QByteArray& body) { return JsonDocument::parse(body); });
}

} // namespace vireo
