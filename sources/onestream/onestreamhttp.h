#pragma once

#include "sources/providers/jsonreaders.h"
#include "sources/providers/providerhttp.h"

#include <QFuture>
#include <QUrl>

namespace vireo {

struct OneStreamReply {
    int status = 0;
    QByteArray body;        // as received
    QByteArray contentType;
    bool ok() const { return status >= 200 && status <= 299; }
    // 401 or 403: the server refused the token.
    bool refused() const { return status == 401 || status == 403; }
};

// A GET (or a POST of a multipart form) through sendRequest; completes on a pool thread, so
// continuations may parse. Network failures fail with AppError, the address redacted; any HTTP
// status is answered.
// The body is bounded by limit (the single-object limit of the build when none is given).
QFuture<OneStreamReply> oneStreamGet(const QUrl& url, const HttpHeaders& headers, BodyLimit limit);
QFuture<OneStreamReply> oneStreamPostForm(const QUrl& url, const QList<QPair<QString, QString>>& fields,
                                          BodyLimit limit = objectAnswerLimit(AnswerLimits::fromBuild()));

// The body decoded by its charset and parsed as JSON; throws "Invalid response code " + status
// for a status outside 200 to 299.
std::shared_ptr<JsonDocument> oneStreamJson(const OneStreamReply& reply);
// The body decoded by its charset, with the same status check.
QByteArray oneStreamBody(const OneStreamReply& reply);

} // namespace vireo
