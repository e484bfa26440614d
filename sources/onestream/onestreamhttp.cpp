#include "sources/onestream/onestreamhttp.h"

#include "core/apperror.h"
#include "core/redact.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace vireo {
namespace {
OneStreamReply waitFor(QNetworkReply* reply) {
    std::unique_ptr<QNetworkReply> owner(reply);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw AppError(redactSecrets(reply->errorString()));
    return {status.toInt(), reply->readAll(), reply->rawHeader("Content-Type")};
}

QNetworkRequest requestFor(const QUrl& url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kProviderTransferTimeoutMs);
    return request;
}
} // namespace

OneStreamReply oneStreamGet(const QUrl& url, const HttpHeaders& headers) {
    QNetworkRequest request = requestFor(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    return waitFor(threadNetworkManager().get(request));
}

OneStreamReply oneStreamPostForm(const QUrl& url, const QList<QPair<QString, QString>>& fields) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        form->append(part);
    }
    QNetworkReply* reply = threadNetworkManager().post(requestFor(url), form);
    form->setParent(reply);
    return waitFor(reply);
}

std::shared_ptr<JsonDocument> oneStreamJson(const OneStreamReply& reply) {
    if (!reply.ok()) throw AppError(QStringLiteral("Invalid response code %1").arg(reply.status));
    return JsonDocument::parse(decodeBody(reply.body, reply.contentType));
}

} // namespace vireo
