/*
 * Sends 1-Stream GET and form requests and turns the answers into status, body and content type,
 * with separate steps that check the status and decode or parse the body.
 */
#include "sources/onestream/onestreamhttp.h"

#include "core/apperror.h"

namespace vireo {
namespace {
QFuture<OneStreamReply> replyOf(HttpRequest request) {
    // Launch::Async moves the continuation to the thread pool, so callers that chain with
    // Launch::Sync parse there and not on the network's thread.
    return sendRequest(std::move(request)).then(QtFuture::Launch::Async, [](const HttpResponse& response) {
        return OneStreamReply{response.status, response.body, response.contentType()};
    });
}
} // namespace

QFuture<OneStreamReply> oneStreamGet(const QUrl& url, const HttpHeaders& headers, BodyLimit limit) {
    HttpRequest request = HttpRequest::get(url, headers);
    request.limit = std::move(limit);
    return replyOf(std::move(request));
}

QFuture<OneStreamReply> oneStreamPostForm(const QUrl& url, const QList<QPair<QString, QString>>& fields, BodyLimit limit) {
    // Starts as a GET to get a request for the address, then becomes a POST with form fields.
    HttpRequest request = HttpRequest::get(url);
    request.method = "POST";
    request.formFields = fields;
    request.limit = std::move(limit);
    return replyOf(std::move(request));
}

QByteArray oneStreamBody(const OneStreamReply& reply) {
    // Checked before decoding, so an error page is never parsed as JSON.
    if (!reply.ok()) throw AppError(QStringLiteral("Invalid response code %1").arg(reply.status));
    return decodeBody(reply.body, reply.contentType);
}

std::shared_ptr<JsonDocument> oneStreamJson(const OneStreamReply& reply) { return JsonDocument::parse(oneStreamBody(reply)); }

} // namespace vireo
